// The update window against a web server on the loopback, and the helper program.
#include "Environnement_Test.h"
#include "SQL_Test.h"
#include "Serveur_HTTPS_Test.h"
#include "Signataire_Test.h"
#include "common/Archive_Mise_A_Jour.h"
#include "common/Client_HTTPS.h"
#include "common/Fontions_Procedures_Unit.h"
#include "common/Reglages_Reseau.h"
#include "engine/Execution_Unit.h"
#include "platform/Signature.h"
#include "tools/modemsim/Simulateur_Modem.h"
#include "ui/SoftUpDate_Unit.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <optional>

namespace {
const QByteArray Nouvelle_Version = "01209912311200\r\n";

// The Version of a release, naming its archive as the signing script writes it.
QByteArray Version_De(const QByteArray &Archive)
{
    // Builds two CR LF lines: the stamp, then "SHA256 " followed by the 64 hex digits of the
    // archive's SHA-256. The publication test checks that the signing script writes exactly this
    // text, and Lire_Empreinte_Version reads back the 32 raw digest bytes from it.
    return Nouvelle_Version + "SHA256 " + QCryptographicHash::hash(Archive, QCryptographicHash::Sha256).toHex() + "\r\n";
}

// Records one call to the window's helper launcher, so a test can later start that helper itself
// with the same arguments.
struct Lancement {
    QString Programme;
    QStringList Arguments;
};

// Sets up a web server on the loopback, a fresh signing key, and network settings that point at
// both. It also builds a program folder holding old files and the Delete helper, and a window
// whose engine check and helper launch are replaced by the test's own functions.
class Mise_A_Jour : public ::testing::Test {
protected:
    // The server must be ready and the key made before the settings are written, because the
    // settings name the server's base address and the key's public file.
    void SetUp() override
    {
        ASSERT_TRUE(Serveur.Pret());
        ASSERT_TRUE(Editeur.Nouvelle_Cle());
        Serveur.Approuver();
        Reglages_Reseau R;
        R.Adresse_Mise_A_Jour = Serveur.Base();
        R.Cle_Publique_Mise_A_Jour = Editeur.Dossier.filePath("cle_publique.pem");
        R.Delai_Ms = 5000;
        ASSERT_TRUE(Ecrire_Reglages_Reseau(R));
        // Tests compare against these starting contents ("ancien", "v1") to tell which files the
        // update moved and which it left in place.
        Prog.Ecrire("Telvane", "ancien");
        Prog.Ecrire("Lisez_moi.txt", "v1");
        // The success test expects the launcher to be called with this copied path, and then runs
        // it as a real process.
        ASSERT_TRUE(QFile::copy(QStringLiteral(TELVANE_PROGRAM_DIR "/Delete"), Prog.Fichier("Delete")));
        // The request to end the program only raises a flag here, so the test process keeps
        // running. TearDown clears this hook because the lambda captures the fixture.
        Definir_Fin_Programme([this] { Fin_Programme = true; });
        Fenetre = std::make_unique<TSoftUpDate_Form>();
        // The window's own check of the engine's lines is kept aside before being replaced by one
        // that always reports no busy line. The engine tests put it back.
        Lignes_Du_Moteur = Fenetre->Operation_En_Cours;
        Fenetre->Operation_En_Cours = [] { return false; };
        // Records the call and reports success without starting anything, so the files stay where
        // the window left them for the checks.
        Fenetre->Lancer_Assistant = [this](const QString &P, const QStringList &A) {
            Lances << Lancement{P, A};
            return true;
        };
    }
    void TearDown() override { Definir_Fin_Programme({}); }

    // Serves the four update files. Annoncee lets a case serve a different Version; by default
    // Version names this archive's digest. The archive's signature is passed separately, so
    // refusal cases can pair an archive with a signature that does not match it. An empty Version
    // gets no Version.sig route from this call.
    void Publier(const QByteArray &Archive, const QByteArray &Signature_Archive, std::optional<QByteArray> Annoncee = {})
    {
        const QByteArray Version = Annoncee.value_or(Version_De(Archive));
        Serveur.Definir("/Version", {200, Version});
        if (!Version.isEmpty())
            Serveur.Definir("/Version.sig", {200, Editeur.Signer(Version)});
        Serveur.Definir("/Update.z", {200, Archive});
        Serveur.Definir("/Update.z.sig", {200, Signature_Archive});
    }
    // Signs the archive with the fixture's own key, so both signatures and the digest agree.
    void Publier(const QByteArray &Archive) { Publier(Archive, Editeur.Signer(Archive)); }

    // Clicks the button, answers Yes, and waits for the run to end.
    void Lancer()
    {
        Fenetre->show();
        // The spy exists before the click, so an end signal emitted during the click is still
        // counted.
        QSignalSpy Fin(Fenetre.get(), &TSoftUpDate_Form::Mise_A_Jour_Terminee);
        Fenetre->Update_Button->click();
        // A run refused before any request ends inside the click. Waiting then would wait for a
        // second emission that never comes, so the test waits only while a run is still going.
        if (Fenetre->En_Cours())
            ASSERT_TRUE(Fin.wait(Attente_Max_Ms));
    }

    QStringList Contenu_Programme() const
    {
        // Lists only the top level, sorted by name and including folders. Comparing two such lists
        // catches any entry added or removed beside the program, but not changes inside
        // sub-folders.
        return QDir(Prog.Chemin()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
    }

    Dossier_Programme_Temporaire Prog;
    Serveur_HTTPS_Test Serveur;
    Signataire Editeur;
    // Answers the first dialog with Yes. Its Textes() collects every text shown, so value(1) is
    // the message that follows the confirmation.
    Repondeur_Scripte Repondeur{{Reponse_Dialogue::Oui}};
    std::unique_ptr<TSoftUpDate_Form> Fenetre;
    std::function<bool()> Lignes_Du_Moteur;
    QList<Lancement> Lances;
    // Stays false unless the window asks the program to end, which happens only on a successful
    // install.
    bool Fin_Programme = false;
};

QByteArray Archive_De_Publication()
{
    return Ecrire_Archive_Mise_A_Jour(
        {{QString(), QStringLiteral("Telvane"), 0, "#!/bin/sh\necho nouveau > \"$(dirname \"$0\")/demarre\"\n"},
         {QString(), QStringLiteral("Lisez_moi.txt"), 0, "v2"},
         {QStringLiteral("Sound"), QStringLiteral("Succes.Wav"), 0, "son2"}});
}

QByteArray Lire(const QString &Chemin)
{
    QFile F(Chemin);
    // A file that is missing or unreadable reads as an empty array. Every expected content
    // compared against it is non-empty, so absence shows up as a mismatch.
    return F.open(QIODevice::ReadOnly) ? F.readAll() : QByteArray();
}
} // namespace

TEST_F(Mise_A_Jour, Telechargee_Verifiee_Deplacee_Puis_Terminee_Par_L_Assistant)
{
    Publier(Archive_De_Publication());
    Lancer();
    // Exactly one text, the confirmation question, means no error dialog appeared.
    EXPECT_TRUE(Repondeur.Textes().size() == 1) << Repondeur.Textes().join(" | ").toStdString();
    ASSERT_TRUE(Fin_Programme);
    ASSERT_EQ(Lances.size(), 1);
    EXPECT_EQ(Lances[0].Programme, Prog.Fichier("Delete"));
    // The archive is far below one megabyte, and progress counts whole megabytes, rounding down,
    // so both counts read 0.
    EXPECT_EQ(Fenetre->Label3->text(), "0 Mo sur 0 Mo Terminé!");
    EXPECT_EQ(Fenetre->Label5->text(), "Décompression terminée!");
    // The program moved the top-level files; its own executable and the sub-folders wait.
    EXPECT_EQ(Lire(Prog.Fichier("Lisez_moi.txt")), "v2");
    EXPECT_EQ(Lire(Prog.Fichier("Telvane")), "ancien");
    EXPECT_EQ(Lire(Prog.Fichier("UpDateTemp/Sound/Succes.Wav")), "son2");
    // No downloaded .z archive is left in the staging folder after extraction.
    EXPECT_TRUE(QDir(Prog.Fichier("UpDateTemp")).entryList(QStringList{"*.z"}, QDir::Files).isEmpty());
    // The archive was requested only once in the whole run.
    EXPECT_EQ(Serveur.Compter("/Update.z"), 1);

    // The helper, for real, once "the program" (a short process here) has stopped.
    QProcess Programme;
    // This short process stands for the running program that the helper must wait for.
    Programme.start(QStringLiteral("sleep"), {QStringLiteral("0.3")});
    ASSERT_TRUE(Programme.waitForStarted());
    QStringList Arguments = Lances[0].Arguments;
    // Replaces the value that follows "--pid" with the sleep's process id, so the helper waits on
    // a process that really ends.
    Arguments[Arguments.indexOf("--pid") + 1] = QString::number(Programme.processId());
    QProcess Assistant;
    Assistant.start(Lances[0].Programme, Arguments);
    ASSERT_TRUE(Assistant.waitForStarted());
    Attendre_Sans_Borne([&] { return Programme.state() == QProcess::NotRunning; }, "the short program's end");
    Attendre_Sans_Borne([&] { return Assistant.state() == QProcess::NotRunning; },
                        "the helper's exit, once the program has stopped and the files are moved");
    // On failure, prints the helper's error output next to its exit code.
    EXPECT_EQ(Assistant.exitCode(), 0) << Assistant.readAllStandardError().toStdString();
    EXPECT_EQ(Lire(Prog.Fichier("Sound/Succes.Wav")), "son2");
    // The helper moved the staged sub-folder into place and then removed the staging folder.
    EXPECT_FALSE(QFileInfo::exists(Prog.Fichier("UpDateTemp")));
    // The new program was started by its full path.
    Attendre_Sans_Borne([&] { return QFileInfo::exists(Prog.Fichier("demarre")); },
                        "the new program's start (it writes the file \"demarre\")");
}

// Nom selects the branch in the test and names the generated case. Message is the expected second
// dialog text.
struct Cas_Refus {
    const char *Nom;
    const char *Message;
};

class Mise_A_Jour_Refusee : public Mise_A_Jour, public ::testing::WithParamInterface<Cas_Refus> {};

TEST_P(Mise_A_Jour_Refusee, Rien_N_Est_Deplace_Et_Le_Programme_Continue)
{
    const std::string Cas = GetParam().Nom;
    const QByteArray Archive = Archive_De_Publication();
    Signataire Autre;
    ASSERT_TRUE(Autre.Nouvelle_Cle());
    if (Cas == "archive_alteree") {
        QByteArray Alteree = Archive;
        // Flips one bit of the third byte from the end while keeping the original's signature. The
        // expected message shows that the signature refusal is what gets reported, even though the
        // digest named in Version no longer matches either.
        Alteree[Alteree.size() - 3] = char(Alteree.at(Alteree.size() - 3) ^ 0x40);
        Publier(Alteree, Editeur.Signer(Archive));
    } else if (Cas == "signature_d_une_autre_cle") {
        Publier(Archive, Autre.Signer(Archive));
    } else if (Cas == "version_signee_par_une_autre_cle") {
        Publier(Archive);
        // Replaces the Version signature with one made by a key the settings do not name.
        Serveur.Definir("/Version.sig", {200, Autre.Signer(Nouvelle_Version)});
    } else if (Cas == "membre_qui_remonte") {
        // The member's folder "../.." climbs out of the staging folder. For example,
        // UpDateTemp/../../x would land in the folder that holds the program folder, which is
        // exactly where the last check looks for "x".
        Publier(Ecrire_Archive_Mise_A_Jour({{QString(), QStringLiteral("Lisez_moi.txt"), 0, "v2"},
                                            {QStringLiteral("../.."), QStringLiteral("x"), 0, "x"}}));
    } else if (Cas == "archive_tronquee") {
        // Drops the last 5 bytes, then signs and names the shortened archive. The signatures and
        // the digest therefore all pass, and only the archive's own structure reveals that it is
        // incomplete.
        Publier(Archive.left(Archive.size() - 5));
    } else if (Cas == "connexion_perdue") {
        Publier(Archive);
        Serveur.Definir("/Update.z", {200, Archive, true});
    } else if (Cas == "version_demesuree") {
        // Pads Version past 5000 bytes and signs the padded text, so only its size is off. The
        // window reports this as a connection problem.
        Publier(Archive, Editeur.Signer(Archive), Nouvelle_Version + QByteArray(5000, ' '));
    } else if (Cas == "signature_demesuree") {
        // Only the archive's signature is oversized here, and that case is reported as a failed
        // download.
        Publier(Archive, Editeur.Signer(Archive) + QByteArray(5000, '\n'));
    } else if (Cas == "signature_absente") {
        Publier(Archive);
        // A missing archive signature counts as a failed download, while a missing Version
        // signature (next case) counts as an unsigned update.
        Serveur.Definir("/Update.z.sig", {404, "absent"});
    } else if (Cas == "signature_de_version_absente") {
        Publier(Archive);
        Serveur.Definir("/Version.sig", {404, "absent"});
    } else if (Cas == "archive_d_une_version_anterieure") {
        // The maker's older release, properly signed, served under the current Version.
        const QByteArray Ancienne = Ecrire_Archive_Mise_A_Jour({{QString(), QStringLiteral("Lisez_moi.txt"), 0, "v0"}});
        // The older archive is genuinely signed, but Version names the current archive's digest,
        // so the digest check is what refuses it.
        Publier(Ancienne, Editeur.Signer(Ancienne), Version_De(Archive));
    } else if (Cas == "version_sans_empreinte") {
        // This Version has only the stamp line and no SHA256 line. A missing digest is refused
        // with the same message as a wrong one.
        Publier(Archive, Editeur.Signer(Archive), Nouvelle_Version);
    }
    const QStringList Avant = Contenu_Programme();
    Lancer();
    // The second text shown, after the confirmation, is the refusal.
    EXPECT_EQ(Repondeur.Textes().value(1), QString::fromUtf8(GetParam().Message));
    EXPECT_FALSE(Fin_Programme);
    EXPECT_TRUE(Lances.isEmpty());
    EXPECT_EQ(Contenu_Programme(), Avant);
    EXPECT_EQ(Lire(Prog.Fichier("Lisez_moi.txt")), "v1");
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(Prog.Chemin()).dir().filePath("x")));
    // After a refusal the button is enabled again, so the user can retry.
    EXPECT_TRUE(Fenetre->Update_Button->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(
    Table, Mise_A_Jour_Refusee,
    ::testing::Values(
        Cas_Refus{"archive_alteree", "La mise à jour n'est pas signée par l'éditeur du logiciel: elle n'a pas été installée!"},
        Cas_Refus{"signature_d_une_autre_cle", "La mise à jour n'est pas signée par l'éditeur du logiciel: elle n'a pas été installée!"},
        Cas_Refus{"version_signee_par_une_autre_cle", "La mise à jour n'est pas signée par l'éditeur du logiciel: elle n'a pas été installée!"},
        Cas_Refus{"membre_qui_remonte", "Le fichier de la mise à jour contient un chemin interdit!"},
        Cas_Refus{"archive_tronquee", "Le fichier de la mise à jour est incomplet!"},
        Cas_Refus{"connexion_perdue", "Le téléchargement de la mise à jour a échoué: rien n'a été installé!"},
        Cas_Refus{"version_demesuree", "Vous avez un problème dans votre connection internet!"},
        Cas_Refus{"signature_demesuree", "Le téléchargement de la mise à jour a échoué: rien n'a été installé!"},
        Cas_Refus{"signature_absente", "Le téléchargement de la mise à jour a échoué: rien n'a été installé!"},
        Cas_Refus{"signature_de_version_absente", "La mise à jour n'est pas signée par l'éditeur du logiciel: elle n'a pas été installée!"},
        Cas_Refus{"archive_d_une_version_anterieure", "Le fichier de la mise à jour n'est pas celui de la version annoncée: rien n'a été installé!"},
        Cas_Refus{"version_sans_empreinte", "Le fichier de la mise à jour n'est pas celui de la version annoncée: rien n'a été installé!"}),
    [](const auto &Info) { return std::string(Info.param.Nom); });

struct Cas_Version {
    const char *Nom;
    QByteArray Corps;
};

class Version_A_Jour : public Mise_A_Jour, public ::testing::WithParamInterface<Cas_Version> {};

TEST_P(Version_A_Jour, Rien_N_Est_Telecharge)
{
    // The archive is published and signed, but Version carries another stamp, so only /Version
    // should be requested.
    Publier(Archive_De_Publication(), Editeur.Signer(Archive_De_Publication()), GetParam().Corps);
    Lancer();
    EXPECT_EQ(Repondeur.Textes().value(1), "Votre logiciel est à jour!");
    // Neither Version.sig nor the archive is fetched once the stamp reads as up to date, including
    // for the empty body, for which no Version.sig route exists.
    EXPECT_EQ(Serveur.Requetes(), QStringList{"/Version"});
    EXPECT_FALSE(Fenetre->isVisible());
}

// A stamp followed by CR LF, by LF alone, by nothing, or by a digest line all read the same, and
// an empty body also ends as up to date.
INSTANTIATE_TEST_SUITE_P(Table, Version_A_Jour,
                         ::testing::Values(Cas_Version{"CR_LF", "01202504271009\r\n"},
                                           Cas_Version{"avec_empreinte", "01202504271009\r\nSHA256 " + QByteArray(64, 'a') + "\r\n"},
                                           Cas_Version{"LF_seul", "01202504271009\n"},
                                           Cas_Version{"sans_fin_de_ligne", "01202504271009"},
                                           Cas_Version{"vide", ""}),
                         [](const auto &Info) { return std::string(Info.param.Nom); });

TEST_F(Mise_A_Jour, Une_Ligne_Prise_Pendant_Le_Telechargement_Arrete_Tout)
{
    struct Cas {
        const char *Nom;
        std::function<void(TExecution_Form &)> Prendre;
    };
    const QList<Cas> Table{
        {"vente_en_cours",
         [](TExecution_Form &M) {
             // Makes the Mobilis line look busy with a transfer in progress.
             M.Ligne(Operateur_Mobilis).Operation_Courante.Transfert_ID = QStringLiteral("41");
             M.Ligne(Operateur_Mobilis).Operation_Courante.Mode_ID = Mode_Transfert_Mobilis;
             M.Ligne(Operateur_Mobilis).Ligne_Occupee = true;
         }},
        {"vente_en_attente",
         [](TExecution_Form &M) {
             Requette_Liste_Attente E;
             E.Transfert_ID = 41;
             E.Mode_ID = Mode_Transfert;
             // Queues a Djezzy transfer without starting it.
             M.Liste_Attente(Operateur_Djezzy).Append(E);
         }},
    };
    for (const Cas &C : Table) {
        SCOPED_TRACE(C.Nom);
        TExecution_Form Moteur;
        // The window reaches the engine through this global. It is cleared after the run, before
        // Moteur goes out of scope at the end of the round.
        Execution_Form = &Moteur;
        Fenetre->Operation_En_Cours = Lignes_Du_Moteur;
        Publier(Archive_De_Publication());
        // The server keeps its counts across rounds, so each round measures against the count
        // taken at its start.
        const int Deja = Serveur.Compter("/Update.z.sig");
        // The engine starts a queued top-up once the archive is asked for.
        QTimer Moteur_Actif;
        // Polls on each pass of the event loop and takes the line only once the archive has been
        // requested in this round, then stops.
        QObject::connect(&Moteur_Actif, &QTimer::timeout, [&] {
            if (Serveur.Compter("/Update.z") > Deja) {
                C.Prendre(Moteur);
                Moteur_Actif.stop();
            }
        });
        Moteur_Actif.start(0);
        const QStringList Avant = Contenu_Programme();
        Repondeur_Scripte Oui{{Reponse_Dialogue::Oui}};
        Lancer();
        Execution_Form = nullptr;
        // One more archive-signature request shows that the refusal comes after the download. The
        // window checks the lines again at that point, not only at the click.
        EXPECT_EQ(Serveur.Compter("/Update.z.sig"), Deja + 1);
        // Each round reads the texts of its own responder, whose single Yes answers that round's
        // confirmation.
        EXPECT_EQ(Oui.Textes().value(1), "Une opération est en cours sur une ligne: lancez la mise à jour quand elle sera terminée!");
        EXPECT_FALSE(Fin_Programme);
        EXPECT_TRUE(Lances.isEmpty());
        EXPECT_EQ(Contenu_Programme(), Avant);
        EXPECT_EQ(Lire(Prog.Fichier("Lisez_moi.txt")), "v1");
        EXPECT_TRUE(Fenetre->Update_Button->isEnabled());
    }
}

// The window over an engine on the suite's database, where a sale's row is stored.
class Mise_A_Jour_Moteur : public Mise_A_Jour {
public:
    // The database is opened once for the whole suite and closed after its last test.
    static void SetUpTestSuite() { Base_Test_BDD::SetUpTestSuite(); }
    static void TearDownTestSuite() { Base_Test_BDD::TearDownTestSuite(); }
};

// What the engine holds decides: a transaction running or waiting, or writes kept for the
// database, stop the update; the engine's own waits, pings and balances linked to nothing
// do not.
TEST_F(Mise_A_Jour_Moteur, Seules_Les_Transactions_Et_Les_Ecritures_Gardees_L_Empechent)
{
    ASSERT_TRUE(Base_Test_BDD::Base().isOpen());
    Simulateur_Modem Modem_Djezzy;
    // A simulated modem is plugged in as the Djezzy line. The "vente_en_cours" case sends its sale
    // through this line's port.
    ASSERT_TRUE(Modem_Djezzy.Brancher(Operateur_Djezzy)) << Modem_Djezzy.Message_Erreur().toStdString();
    // Sale 41 waits for its request: stored 3 with no outcome yet.
    Executer(QStringLiteral("INSERT INTO transfert_table (Transfert_ID, Operateur_ID, Mode_ID, Correspondant_Num, Status, Date) "
                            "VALUES (41, 7, 1, '0770000001', 3, CURDATE())"));
    struct Cas {
        const char *Nom;
        std::function<void(TExecution_Form &)> Preparer;
        bool Refusee;
    };
    const QList<Cas> Table{
        // What the sign-in queues: the wait that only a recognised Mobilis phone runs.
        {"apres_connexion", [](TExecution_Form &M) { M.Inserer_Requette_WAIT(Operateur_Mobilis, 25000); }, false},
        {"attente_en_cours",
         [](TExecution_Form &M) {
             // The wait is sent, so the line is busy with an empty queue, and the update is still
             // allowed.
             M.Inserer_Requette_WAIT(Operateur_Mobilis, 25000);
             M.Envoyer_La_Requette(Operateur_Mobilis);
             EXPECT_TRUE(M.Ligne(Operateur_Mobilis).Ligne_Occupee && M.Liste_Attente(Operateur_Mobilis).IsEmpty());
         },
         false},
        {"solde_non_lie_et_ping",
         [](TExecution_Form &M) {
             // A Djezzy balance request carrying zeros is linked to no sale, and an Ooredoo
             // balance check that leaves its line busy still allows the update.
             M.Inserer_Requette_Credit(Operateur_Djezzy, 0, 0, 0);
             M.Lancer_Consultation_Credit(Operateur_Ooredoo);
             EXPECT_TRUE(M.Ligne(Operateur_Ooredoo).Ligne_Occupee);
         },
         false},
        {"vente_en_attente",
         [](TExecution_Form &M) {
             // Queues sale 41, the row stored above.
             M.Ajouter_A_La_Liste(Operateur_Djezzy, Mode_Transfert, 41, QStringLiteral("0770000001"), 100,
                                  QDateTime::currentDateTime(), 0, QStringLiteral("TRANSFERT"));
         },
         true},
        {"vente_en_cours",
         [](TExecution_Form &M) {
             // Sends sale 41 through the modem so the line is busy and its queue empty. On
             // failure, the line's traffic log is printed.
             M.Port_Ligne(Operateur_Djezzy)->Set_ComNumber(Operateur_Djezzy);
             M.Inserer_Requette_Flexy(Operateur_Djezzy, Mode_Transfert, 41, QStringLiteral("0770000001"), 100,
                                      QDateTime::currentDateTime(), 0, QStringLiteral("TRANSFERT"));
             M.Envoyer_La_Requette(Operateur_Djezzy);
             EXPECT_TRUE(M.Ligne(Operateur_Djezzy).Ligne_Occupee && M.Liste_Attente(Operateur_Djezzy).IsEmpty())
                 << M.Ligne(Operateur_Djezzy).Journal_Trafic.Lignes().join(" | ").toStdString();
         },
         true},
        {"solde_de_cloture_en_attente", [](TExecution_Form &M) { M.Inserer_Requette_Credit(Operateur_Djezzy, 41, 0, 41); }, true},
        {"ecritures_gardees",
         [](TExecution_Form &M) {
             // A single pending write kept on the Ooredoo line is enough to refuse the update.
             M.Ligne(Operateur_Ooredoo).Ecritures_En_Attente.Ajouter({0, QStringLiteral("Solde"), [] {}});
         },
         true},
    };
    // Version carries the program's own stamp, so any run that passes the line check ends "up to
    // date".
    Publier(Archive_De_Publication(), Editeur.Signer(Archive_De_Publication()),
            TSoftUpDate_Form::Version_Logiciel.toLatin1() + "\r\n");
    for (const Cas &C : Table) {
        SCOPED_TRACE(C.Nom);
        TExecution_Form Moteur;
        Execution_Form = &Moteur;
        Fenetre->Operation_En_Cours = Lignes_Du_Moteur;
        C.Preparer(Moteur);
        const int Deja = Serveur.Compter("/Version");
        Repondeur_Scripte Oui{{Reponse_Dialogue::Oui}};
        Lancer();
        Execution_Form = nullptr;
        EXPECT_EQ(Oui.Textes().value(1).toStdString(),
                  C.Refusee ? "Une opération est en cours sur une ligne: lancez la mise à jour quand elle sera terminée!"
                            : "Votre logiciel est à jour!");
        // Refused cases make no /Version request at all, which shows the line check runs before
        // anything is fetched.
        EXPECT_EQ(Serveur.Compter("/Version"), Deja + (C.Refusee ? 0 : 1));
    }
}

TEST_F(Mise_A_Jour, Fermer_La_Fenetre_Abandonne_Le_Telechargement)
{
    Publier(Archive_De_Publication());
    // The archive route is replaced so that the download is still pending when Escape is pressed.
    Serveur.Definir("/Update.z", {200, {}, false, true});
    const QStringList Avant = Contenu_Programme();
    Fenetre->show();
    QSignalSpy Fin(Fenetre.get(), &TSoftUpDate_Form::Mise_A_Jour_Terminee);
    Fenetre->Update_Button->click();
    // The requests before it keep the fixture's wait: a short one can end a request whose
    // handshake a loaded machine slows down, and the download would never be asked.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Serveur.Compter("/Update.z") == 1; }, 60000));
    QTest::keyClick(Fenetre.get(), Qt::Key_Escape);
    EXPECT_FALSE(Fenetre->isVisible());
    // Closing ends the run and emits the end signal exactly once.
    EXPECT_FALSE(Fenetre->En_Cours());
    EXPECT_EQ(Fin.count(), 1);
    // No request is left running whose wait could end later with a failure.
    EXPECT_EQ(Fenetre->findChild<Client_HTTPS *>()->Requetes_En_Cours(), 0);
    // This pause gives late events time to arrive. Afterwards there is still only the confirmation
    // text and a single end signal.
    QTest::qWait(200);
    EXPECT_EQ(Repondeur.Textes().size(), 1) << Repondeur.Textes().join(" | ").toStdString();
    EXPECT_EQ(Fin.count(), 1);
    EXPECT_EQ(Contenu_Programme(), Avant);
    EXPECT_TRUE(Fenetre->Update_Button->isEnabled());
}

TEST_F(Mise_A_Jour, Un_Certificat_Inconnu_Est_Refuse)
{
    Serveur_HTTPS_Test Imposteur; // its certificate is trusted by nobody
    ASSERT_TRUE(Imposteur.Pret());
    Imposteur.Definir("/Version", {200, Nouvelle_Version});
    // Only the address is replaced; the public key in the settings stays as the fixture wrote it.
    Reglages_Reseau R = Lire_Reglages_Reseau();
    R.Adresse_Mise_A_Jour = Imposteur.Base();
    ASSERT_TRUE(Ecrire_Reglages_Reseau(R));
    Lancer();
    EXPECT_EQ(Repondeur.Textes().value(1), "Vous avez un problème dans votre connection internet!");
    EXPECT_TRUE(Fenetre->Probleme_Connexion());
    // No request reaches the impostor, because the connection is refused before any HTTP request
    // is sent.
    EXPECT_TRUE(Imposteur.Requetes().isEmpty());
}

TEST_F(Mise_A_Jour, Refusee_Sans_Requete)
{
    Publier(Archive_De_Publication());
    // Answering No: nothing happens, the window stays open.
    Repondeur_Scripte Non{{Reponse_Dialogue::Non}};
    Fenetre->show();
    Fenetre->Update_Button->click();
    // Answering No leaves the window open with no run started.
    EXPECT_TRUE(Fenetre->isVisible());
    EXPECT_FALSE(Fenetre->En_Cours());

    struct Cas {
        const char *Nom;
        std::function<void()> Preparer;
        QString Message;
    };
    // The rounds run in order, and each keeps the state that the previous one left behind. The
    // second round resets the engine check to false so that its own address message is the one
    // shown, which places the line check before the address check.
    const QList<Cas> Table{
        {"ligne_occupee", [this] { Fenetre->Operation_En_Cours = [] { return true; }; },
         "Une opération est en cours sur une ligne: lancez la mise à jour quand elle sera terminée!"},
        {"adresse_vide", [this] { Fenetre->Operation_En_Cours = [] { return false; }; Ecrire_Reglages_Reseau({}); },
         "Aucune adresse de mise à jour n'est configurée!"},
        {"adresse_en_clair",
         [] {
             Reglages_Reseau R;
             // An http address is refused before any connection is made.
             R.Adresse_Mise_A_Jour = "http://localhost:1";
             Ecrire_Reglages_Reseau(R);
         },
         "L'adresse de mise à jour doit commencer par https://!"},
    };
    for (const Cas &C : Table) {
        SCOPED_TRACE(C.Nom);
        Repondeur_Scripte Oui{{Reponse_Dialogue::Oui}};
        C.Preparer();
        Lancer();
        EXPECT_EQ(Oui.Textes().value(1), C.Message);
    }
    // Across the No answer and every round, no request reached the server.
    EXPECT_TRUE(Serveur.Requetes().isEmpty());
}

TEST_F(Mise_A_Jour, Le_Client_Abandonne_Un_Corps_Plus_Grand_Que_Sa_Borne)
{
    struct Cas {
        const char *Nom;
        Reponse_HTTPS Reponse;
        bool Reussie;
    };
    // The bound is 4096 bytes. A body of exactly 4096 bytes passes whether or not its length is
    // announced. An announced 4097 fails, and an unannounced 300000 fails as the body grows. A
    // failed fetch hands back an empty body.
    const QList<Cas> Table{
        {"a_la_borne", {200, QByteArray(4096, 'a')}, true},
        {"longueur_annoncee", {200, QByteArray(4097, 'a')}, false},
        {"sans_longueur", {200, QByteArray(300000, 'a'), false, false, true}, false},
        {"sans_longueur_a_la_borne", {200, QByteArray(4096, 'a'), false, false, true}, true},
    };
    for (const Cas &C : Table) {
        SCOPED_TRACE(C.Nom);
        Serveur.Definir("/corps", C.Reponse);
        Client_HTTPS Client;
        // Stays empty until the callback runs, so the wait can tell whether the callback was
        // called at all.
        std::optional<bool> Reussie;
        QByteArray Corps;
        Client.Obtenir(Client_HTTPS::Adresse(Serveur.Base(), "corps"), 5000, 4096, [&](bool R, const QByteArray &B) {
            Reussie = R;
            Corps = B;
        });
        ASSERT_TRUE(QTest::qWaitFor([&] { return Reussie.has_value(); }, Attente_Max_Ms));
        EXPECT_EQ(*Reussie, C.Reussie);
        EXPECT_EQ(Corps, C.Reussie ? C.Reponse.Corps : QByteArray());
    }
}

// The publishing step: the script writes the archive's digest into Version, then signs
// both; the program's reading of them agrees.
TEST(Mise_A_Jour_Publication, Le_Script_Lie_La_Version_A_Son_Archive)
{
    Signataire Editeur;
    ASSERT_TRUE(Editeur.Nouvelle_Cle());
    QTemporaryDir Sortie;
    const QByteArray Archive = Archive_De_Publication();
    const auto Ecrire = [&](const char *Nom, const QByteArray &Octets) {
        QFile F(Sortie.filePath(Nom));
        return F.open(QIODevice::WriteOnly) && F.write(Octets) == Octets.size();
    };
    // The input Version holds only the stamp with LF. The script rewrites it into the two CR LF
    // lines that Version_De builds.
    ASSERT_TRUE(Ecrire("Version", "01209912311200\n"));
    ASSERT_TRUE(Ecrire("Update.z", Archive));
    // The script takes the private key, Version and the archive. It must exit with 0, then leaves
    // Version.sig and Update.z.sig beside them.
    ASSERT_EQ(QProcess::execute(Editeur.Script(), {Editeur.Dossier.filePath("cle_privee.pem"), Sortie.filePath("Version"),
                                                   Sortie.filePath("Update.z")}),
              0);
    const QByteArray Version = Lire(Sortie.filePath("Version"));
    EXPECT_EQ(Version, Version_De(Archive));
    EXPECT_EQ(TSoftUpDate_Form::Lire_Version(Version), "01209912311200");
    EXPECT_EQ(TSoftUpDate_Form::Lire_Empreinte_Version(Version), QCryptographicHash::hash(Archive, QCryptographicHash::Sha256));
    EXPECT_TRUE(Verifier_Signature(Version, Lire(Sortie.filePath("Version.sig")), Editeur.Cle_Publique()));
    EXPECT_TRUE(Verifier_Signature(Archive, Lire(Sortie.filePath("Update.z.sig")), Editeur.Cle_Publique()));
}

TEST(Mise_A_Jour_Textes, Version_Et_Progression)
{
    // Only the first line is kept, whatever the line ends. A body with no line end, such as
    // "<html>", comes back whole.
    EXPECT_EQ(TSoftUpDate_Form::Lire_Version("0120\r\n"), "0120");
    EXPECT_EQ(TSoftUpDate_Form::Lire_Version("0120\n"), "0120");
    EXPECT_EQ(TSoftUpDate_Form::Lire_Version("0120\r\n\r\n"), "0120");
    EXPECT_EQ(TSoftUpDate_Form::Lire_Version("0120\r\nSHA256 00\r\n"), "0120");
    const QByteArray Hexa(64, 'a');
    // 64 hex 'a' characters decode to 32 bytes of 0xaa.
    EXPECT_EQ(TSoftUpDate_Form::Lire_Empreinte_Version("0120\r\nSHA256 " + Hexa + "\r\n"), QByteArray(32, '\xaa'));
    EXPECT_EQ(TSoftUpDate_Form::Lire_Empreinte_Version("0120\nSHA256 " + Hexa), QByteArray(32, '\xaa'));
    // The digest is read only from the second line. It is also empty when there are 63 digits,
    // when a digit is not hex, or when there is no second line.
    EXPECT_TRUE(TSoftUpDate_Form::Lire_Empreinte_Version("SHA256 " + Hexa + "\r\n").isEmpty()) << "the stamp's line";
    EXPECT_TRUE(TSoftUpDate_Form::Lire_Empreinte_Version("0120\r\nSHA256 " + Hexa.left(63) + "\r\n").isEmpty());
    EXPECT_TRUE(TSoftUpDate_Form::Lire_Empreinte_Version("0120\r\nSHA256 " + Hexa.left(63) + "g\r\n").isEmpty());
    EXPECT_TRUE(TSoftUpDate_Form::Lire_Empreinte_Version("0120\r\n").isEmpty());
    EXPECT_EQ(TSoftUpDate_Form::Lire_Version("<html>"), "<html>");
    const qint64 Mo = 1048576;
    // Counts whole megabytes, rounding down: 3 Mo plus 5 bytes reads as "3".
    EXPECT_EQ(TSoftUpDate_Form::Texte_Progression(3 * Mo + 5, 10 * Mo), "3 Mo sur 10 Mo");
    // Thousands are separated by a space: 2500 reads as "2 500".
    EXPECT_EQ(TSoftUpDate_Form::Texte_Progression(2500 * Mo, 4000 * Mo), "2 500 Mo sur 4 000 Mo");
    // A server that announces no size.
    EXPECT_EQ(TSoftUpDate_Form::Texte_Progression(2 * Mo, -1), "2 Mo");
    // A total of zero reads like an unknown size, so only the amount done is shown.
    EXPECT_EQ(TSoftUpDate_Form::Texte_Progression(0, 0), "0 Mo");
}
