// The lines themselves: the engine's start, its traffic logs with their time stamps and
// masked PINs, and its ports on a simulated modem's terminal.
#include "Banc_Moteur.h"

#include "common/SMSCODEC.h"

#include <QDir>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

namespace {

// The log file of a line for the day the engine started.
QString Fichier_Journal(const Dossier_Programme_Temporaire &D, const QString &Ligne)
{
    // Builds Log/<line>_'<today as yyyy-MM-dd>' in the program folder, the date in single quotes
    // like Date_Journal in Demarrage.
    return D.Fichier(QStringLiteral("Log/") + Ligne + QStringLiteral("_'")
                     + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) + u'\'');
}

// Reads a file as UTF-8 lines. A missing or unreadable file gives an empty list, and the empty
// piece after a final newline is dropped, so a file of three lines ending in "\n" gives three
// entries.
QStringList Lignes_Fichier(const QString &Chemin)
{
    QFile F(Chemin);
    if (!F.open(QIODevice::ReadOnly))
        return {};
    QStringList L = QString::fromUtf8(F.readAll()).split(u'\n');
    if (!L.isEmpty() && L.last().isEmpty())
        L.removeLast();
    return L;
}

// The text of a log line without its time stamp, which must be there and be now.
QString Sans_Horodatage(const QString &Ligne)
{
    // A log line is its text, three spaces, "dd/MM/yyyy hh:mm:ss", a colon and three digits of
    // milliseconds; group 1 is the text, group 2 the time without milliseconds.
    static const QRegularExpression Forme(QStringLiteral("^(.*)   (\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d):(\\d{3})$"));
    const QRegularExpressionMatch M = Forme.match(Ligne);
    // A line without a stamp fails the calling test, and the empty result makes the caller's
    // comparison fail too.
    EXPECT_TRUE(M.hasMatch()) << Ligne.toStdString();
    if (!M.hasMatch())
        return QString();
    const QDateTime Moment = QDateTime::fromString(M.captured(2), QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    // The stamp must lie within 60 seconds of now, either way.
    EXPECT_LE(qAbs(Moment.secsTo(QDateTime::currentDateTime())), 60) << Ligne.toStdString();
    return M.captured(1);
}

// Scope guard: sets the four global PINs to known values for one test and gives back the former
// ones on destruction, so no other test sees them. The Ooredoo and Sellekni values are equal here.
struct Pins_Connus {
    // Former values, in the order the destructor restores them.
    QString Anciens[4];
    Pins_Connus()
        : Anciens{Pin_Djezzy, Pin_Ooredoo, Pin_Mobilis, Pin_Sellekni}
    {
        Pin_Djezzy = QStringLiteral("38162");
        Pin_Ooredoo = QStringLiteral("9157");
        Pin_Mobilis = QStringLiteral("4455");
        Pin_Sellekni = QStringLiteral("9157");
    }
    ~Pins_Connus()
    {
        Pin_Djezzy = Anciens[0];
        Pin_Ooredoo = Anciens[1];
        Pin_Mobilis = Anciens[2];
        Pin_Sellekni = Anciens[3];
    }
};

} // namespace

// Each test makes its own engine or engines with Nouveau_Moteur.
class Lignes : public Banc_Moteur {};

TEST_F(Lignes, Demarrage)
{
    // One offer row put in before the engine starts, expected back in Liste_Offres.
    Executer_SQL(QStringLiteral("INSERT INTO offre_table (Operateur_ID, Offre, Reponse, Puce_ID, numero) "
                                "VALUES (7, 'HAYLA BEZZEF', '1', 1, '0770000000')"));
    // Reset to 0 first, so a 42 afterwards can only come from Structure.ini read at start.
    Dossier->Ecrire(QStringLiteral("Structure.ini"), "[Parametres]\r\nLatence_Mobilis=42\r\n");
    Latence_Mobilis = 0;
    auto M = Nouveau_Moteur();
    // With empty transfer tables the counter starts at 4000, so the first operation gets 4001.
    EXPECT_EQ(M->Compteur_Transfert_ID, 4000);
    EXPECT_EQ(M->Date_Journal, u'\'' + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) + u'\'');
    EXPECT_EQ(Latence_Mobilis, 42);
    ASSERT_EQ(M->Liste_Offres.Nombre_Lignes(), 1);
    EXPECT_EQ(M->Liste_Offres.Texte(0, QStringLiteral("Offre")), QStringLiteral("HAYLA BEZZEF"));
    EXPECT_EQ(M->Liste_Offres.Valeur(0, QStringLiteral("Operateur_ID")).toInt(), 7);
    EXPECT_EQ(M->MobilisReponseOp.Nombre_Lignes(), 0);
    // Empty, but already built with its DateTime column.
    EXPECT_GE(M->MobilisReponseOp.Index_Champ(QStringLiteral("DateTime")), 0);
    for (int Op : Operateurs_Lignes) {
        EXPECT_EQ(M->Ligne(Op).Etat_Ligne, 0);
        EXPECT_FALSE(M->Ligne(Op).Ligne_Occupee);
        EXPECT_EQ(M->Ligne(Op).Codages_Texte_USSD, Codage_Texte_Clair);
        EXPECT_TRUE(M->Liste_Attente(Op).IsEmpty());
        EXPECT_FALSE(M->Port_Ligne(Op)->Est_Ouvert()); // ports open on their first write
    }
    // An operator number outside the lines throws rather than giving a default line.
    EXPECT_THROW(M->Ligne(8).Etat_Ligne, std::out_of_range);
    EXPECT_EQ(M->Djezzy_Activation->ComNumber(), 3);

    struct Minuterie {
        const char *Nom;
        int Intervalle;
    };
    // Every timer must exist as a named child with this interval in ms, and none may run yet. The
    // Mobilis credit wait is 7000 where the other lines wait 20000.
    const Minuterie Attendues[] = {
        {"Attente_Djezzy_Timer", 65000}, {"Attente_Ooredoo_Timer", 65000}, {"Attente_Mobilis_Timer", 65000},
        {"Attente_Sellekni_Timer", 65000}, {"Attente_Djezzy_Credit_Timer", 20000}, {"Attente_Ooredoo_Credit_Timer", 20000},
        {"Attente_Mobilis_Credit_Timer", 7000}, {"Attente_Sellekni_Credit_Timer", 20000}, {"PING_Djezzy_Timer", 1000},
        {"PING_Ooredoo_Timer", 1000}, {"PING_Mobilis_Timer", 1000}, {"PING_Sellekni_Timer", 1000},
        {"CSCS_GSM_Djezzy_Timer", 200}, {"CSCS_GSM_Ooredoo_Timer", 200}, {"CSCS_GSM_Mobilis_Timer", 200},
        {"CSCS_GSM_Sellekni_Timer", 200}, {"Wait_Djezzy_Timer", 3000}, {"Wait_Ooredoo_Timer", 3000},
        {"Wait_Mobilis_Timer", 3000}, {"Wait_Sellekni_Timer", 3000}, {"AttenteReponse_MobilisTimer", 35000},
    };
    for (const Minuterie &T : Attendues) {
        auto *Timer = M->findChild<QTimer *>(QLatin1String(T.Nom));
        ASSERT_NE(Timer, nullptr) << T.Nom;
        EXPECT_EQ(Timer->interval(), T.Intervalle) << T.Nom;
        EXPECT_FALSE(Timer->isActive()) << T.Nom;
    }
    // The lookup helpers return the very timers held by the named members.
    EXPECT_EQ(M->Timer_Attente(Operateur_Djezzy), M->Attente_Djezzy_Timer);
    EXPECT_EQ(M->Timer_Wait(Operateur_Mobilis), M->Wait_Mobilis_Timer);
    // All five serial ports must exist as named children.
    for (const char *Port : {"Ooredoo_Envoi", "Mobilis_Envoi", "Djezzy_Envoi", "Sellekni_Envoi", "Djezzy_Activation"})
        EXPECT_NE(M->findChild<Port_Serie *>(QLatin1String(Port)), nullptr) << Port;
}

TEST_F(Lignes, Journal_Ecrit_Ligne_Par_Ligne)
{
    // Known PINs, so the masked form of the logged command can be written out below.
    Pins_Connus Pins;
    const QString Fichier = Fichier_Journal(*Dossier, QStringLiteral("Djezzy"));
    {
        auto M = Nouveau_Moteur();
        M->Enregistrer_Trafic(QStringLiteral("Envoyer_la_requette_Djezzy"), Operateur_Djezzy);
        M->Enregistrer_Trafic(QStringLiteral("AT+CUSD=1,\"*760*0770000000*500*38162#\",15 (Ecriture)"), Operateur_Djezzy);
        M->Enregistrer_Trafic(QStringLiteral("\r\n\r\n"), Operateur_Djezzy); // only line ends: not logged
        M->Enregistrer_Trafic(QString(), Operateur_Djezzy);
        // Line ends inside a text are taken out, not replaced: the CSQ reply and OK run together.
        M->Enregistrer_Trafic(QStringLiteral("\r\n+CSQ: 17,99\r\n\r\nOK\r\n (Lecture)"), Operateur_Djezzy);
        M->Enregistrer_Trafic(QStringLiteral("Ooredoo"), Operateur_Ooredoo);

        // Three lines remain of the six calls: the two made only of line ends or of nothing are
        // dropped, and the PIN in the USSD command becomes five stars.
        const QStringList Attendu{QStringLiteral("Envoyer_la_requette_Djezzy"),
                                  QStringLiteral("AT+CUSD=1,\"*760*0770000000*500*****#\",15 (Ecriture)"),
                                  QStringLiteral("+CSQ: 17,99OK (Lecture)")};
        // The in-memory log, each line with its time stamp.
        const QStringList &Memoire = M->Ligne(Operateur_Djezzy).Journal_Trafic.Lignes();
        ASSERT_EQ(Memoire.size(), Attendu.size());
        for (int I = 0; I < Attendu.size(); ++I)
            EXPECT_EQ(Sans_Horodatage(Memoire[I]), Attendu[I]);
        // Already in the file while the engine runs: a crash now loses nothing.
        EXPECT_EQ(Lignes_Fichier(Fichier), Memoire);
        // Each line writes its own file; a line that logged nothing has none.
        EXPECT_EQ(Lignes_Fichier(Fichier_Journal(*Dossier, QStringLiteral("Ooredoo"))).size(), 1);
        EXPECT_FALSE(QFile::exists(Fichier_Journal(*Dossier, QStringLiteral("Mobilis"))));
        EXPECT_FALSE(Lignes_Fichier(Fichier).join(u'\n').contains(QStringLiteral("38162")));
    }
    // A restart on the same day takes the day's log up and adds to it.
    auto M = Nouveau_Moteur();
    // The three lines written before the restart are loaded back.
    EXPECT_EQ(M->Ligne(Operateur_Djezzy).Journal_Trafic.Count(), 3);
    M->Enregistrer_Trafic(QStringLiteral("Attente_Djezzy_TimerTimer"), Operateur_Djezzy);
    const QStringList Fichier_Final = Lignes_Fichier(Fichier);
    // The three old lines plus the new one, in order, with memory matching the file.
    ASSERT_EQ(Fichier_Final.size(), 4);
    EXPECT_EQ(Sans_Horodatage(Fichier_Final[0]), QStringLiteral("Envoyer_la_requette_Djezzy"));
    EXPECT_EQ(Sans_Horodatage(Fichier_Final[3]), QStringLiteral("Attente_Djezzy_TimerTimer"));
    EXPECT_EQ(M->Ligne(Operateur_Djezzy).Journal_Trafic.Lignes(), Fichier_Final);
}

TEST_F(Lignes, Journal_Illisible_Ou_Dossier_Absent)
{
    // No Log folder yet: it is made on the first line.
    ASSERT_FALSE(QDir(Dossier->Fichier(QStringLiteral("Log"))).exists());
    {
        auto M = Nouveau_Moteur();
        // No file yet, so the log starts empty.
        EXPECT_EQ(M->Ligne(Operateur_Sellekni).Journal_Trafic.Count(), 0);
        M->Enregistrer_Trafic(QStringLiteral("Envoyer_la_requette_Sellekni"), Operateur_Sellekni);
    }
    // The file made in the new Log folder holds the one line.
    EXPECT_EQ(Lignes_Fichier(Fichier_Journal(*Dossier, QStringLiteral("Sellekni"))).size(), 1);
    // A log the engine cannot open stays empty in memory and the engine goes on.
    const QString Fichier = Fichier_Journal(*Dossier, QStringLiteral("Mobilis"));
    // mkpath on the file's own path makes a folder of that name, which cannot be opened as a file.
    ASSERT_TRUE(QDir().mkpath(Fichier)); // a folder where the file should be
    auto M = Nouveau_Moteur();
    EXPECT_EQ(M->Ligne(Operateur_Mobilis).Journal_Trafic.Count(), 0);
    M->Enregistrer_Trafic(QStringLiteral("AT+CSQ (Ecriture)"), Operateur_Mobilis);
    // The line is kept in memory even though the file cannot be read or written.
    EXPECT_EQ(M->Ligne(Operateur_Mobilis).Journal_Trafic.Count(), 1);
    // Enregistrer reports that the file could not be written.
    EXPECT_FALSE(M->Ligne(Operateur_Mobilis).Journal_Trafic.Enregistrer());
}

// One input for Masquer_Pins and the exact text expected back; Nom shows in the failure trace.
struct Cas_Masque {
    const char *Nom;
    QString Texte;
    QString Attendu;
};

// Runs Masquer_Pins over each case of a fixed array; N is taken from the array's size, so any
// number of cases works.
template <std::size_t N>
void Verifier_Masques(const Cas_Masque (&Cas)[N])
{
    for (const Cas_Masque &C : Cas) {
        SCOPED_TRACE(C.Nom);
        // Compared as std::string so a failure prints both texts.
        EXPECT_EQ(Masquer_Pins(C.Texte).toStdString(), C.Attendu.toStdString());
    }
}

TEST(Masquer_Pins, Formes_D_Un_Pin)
{
    Pins_Connus Pins;
    // Masking must also find a PIN inside the encoded form Coder_Septets_Hexa gives; the expected
    // output is the encoding of the command with its PIN field starred.
    const QString Septets = Coder_Septets_Hexa(QStringLiteral("*200*9157#"));
    const QString Septets_Masques = Coder_Septets_Hexa(QStringLiteral("*200*****#"));
    // The cases fix the rules: a PIN ending a *-field, before # or where a read is cut, becomes
    // five stars whatever its length; a quoted answer equal to a PIN, or a PIN's tail at the start
    // of a read before #, becomes four stars; the same digits as an inner field, in free text or
    // inside a longer number are kept.
    const Cas_Masque Cas[] = {
        {"transfert Djezzy", QStringLiteral("AT+CUSD=1,\"*760*0770000000*500*38162#\",15"),
         QStringLiteral("AT+CUSD=1,\"*760*0770000000*500*****#\",15")},
        {"code de solde Mobilis", QStringLiteral("AT+CUSD=1,\"*632*01*4455#\",15 (Ecriture)"),
         QStringLiteral("AT+CUSD=1,\"*632*01*****#\",15 (Ecriture)")},
        {"reponse Ooredoo qui est le PIN", QStringLiteral("AT+CUSD=1,\"9157\",15 (Ecriture)"),
         QStringLiteral("AT+CUSD=1,\"****\",15 (Ecriture)")},
        {"montant egal au PIN", QStringLiteral("*580*0550000000*9157*9157#"), QStringLiteral("*580*0550000000*9157*****#")},
        {"commande en septets", QStringLiteral("AT+CUSD=1,\"") + Septets + QStringLiteral("\",15"),
         QStringLiteral("AT+CUSD=1,\"") + Septets_Masques + QStringLiteral("\",15")},
        {"echo et commande en septets", QStringLiteral("AT+CUSD=1,\"") + Septets + QStringLiteral("\",15AT+CUSD=1,\"") + Septets
                                            + QStringLiteral("\",15 (Lecture)"),
         QStringLiteral("AT+CUSD=1,\"") + Septets_Masques + QStringLiteral("\",15AT+CUSD=1,\"") + Septets_Masques
             + QStringLiteral("\",15 (Lecture)")},
        {"echo coupe dans le PIN (debut)", QStringLiteral("AT+CUSD=1,\"*760*0770000000*500*381 (Lecture)"),
         QStringLiteral("AT+CUSD=1,\"*760*0770000000*500*****")+ QStringLiteral(" (Lecture)")},
        {"echo coupe dans le PIN (fin)", QStringLiteral("62#\",15 (Lecture)"), QStringLiteral("****#\",15 (Lecture)")},
        {"echo coupe juste avant le #", QStringLiteral("*760*0770000000*500*38162"), QStringLiteral("*760*0770000000*500*****")},
        {"chiffres qui ne sont pas un champ", QStringLiteral("+CUSD: 0,\"SOLDE 38162 DA, NUMERO 09157\",15"),
         QStringLiteral("+CUSD: 0,\"SOLDE 38162 DA, NUMERO 09157\",15")},
        {"numero plus long que le PIN", QStringLiteral("*585*0591570000#"), QStringLiteral("*585*0591570000#")},
        {"sans PIN", QStringLiteral("Envoyer_la_requette_Djezzy"), QStringLiteral("Envoyer_la_requette_Djezzy")},
    };
    Verifier_Masques(Cas);
}

// One line's PIN inside another's (Mobilis 816 in Djezzy 38162, Sellekni 915 in Ooredoo
// 9157): each is masked whole wherever it stands, and so is a PIN cut between two reads,
// down to a single digit on either side.
TEST(Masquer_Pins, Pin_Contenu_Dans_Un_Autre_Et_Pin_Coupe_Entre_Deux_Lectures)
{
    Pins_Connus Pins;
    // Changed after Pins_Connus is made, so the guard still restores these two at the end.
    Pin_Mobilis = QStringLiteral("816");
    Pin_Sellekni = QStringLiteral("915");
    // Each masked piece gets the star count of its place, five for a field and four for a quoted
    // answer or a read's start, never the PIN's length, so the stars do not show which PIN or how
    // many digits were there.
    const Cas_Masque Cas[] = {
        {"PIN qui contient l'autre", QStringLiteral("AT+CUSD=1,\"*760*0770000000*500*38162#\",15"),
         QStringLiteral("AT+CUSD=1,\"*760*0770000000*500*****#\",15")},
        {"PIN contenu dans l'autre", QStringLiteral("AT+CUSD=1,\"*632*01*816#\",15"), QStringLiteral("AT+CUSD=1,\"*632*01*****#\",15")},
        {"reponse qui est le PIN contenu", QStringLiteral("AT+CUSD=1,\"915\",15 (Ecriture)"),
         QStringLiteral("AT+CUSD=1,\"****\",15 (Ecriture)")},
        {"reponse qui est le PIN qui le contient", QStringLiteral("AT+CUSD=1,\"9157\",15 (Ecriture)"),
         QStringLiteral("AT+CUSD=1,\"****\",15 (Ecriture)")},
        {"les deux dans une ligne", QStringLiteral("*760*0770000000*500*38162# *632*01*816#"),
         QStringLiteral("*760*0770000000*500*****# *632*01*****#")},
        // Cut between two reads: the end of the first, then the start of the next.
        {"fin de lecture dans le PIN long", QStringLiteral("AT+CUSD=1,\"*760*0770000000*500*3816 (Lecture)"),
         QStringLiteral("AT+CUSD=1,\"*760*0770000000*500*****") + QStringLiteral(" (Lecture)")},
        {"debut de lecture, dernier chiffre du PIN long", QStringLiteral("2#\",15 (Lecture)"), QStringLiteral("****#\",15 (Lecture)")},
        {"fin de lecture au premier chiffre", QStringLiteral("AT+CUSD=1,\"*760*0770000000*500*3 (Lecture)"),
         QStringLiteral("AT+CUSD=1,\"*760*0770000000*500*****") + QStringLiteral(" (Lecture)")},
        {"debut de lecture dans le PIN long", QStringLiteral("162#\",15 (Lecture)"), QStringLiteral("****#\",15 (Lecture)")},
        {"fin de lecture dans le PIN contenu", QStringLiteral("AT+CUSD=1,\"*632*01*81 (Lecture)"),
         QStringLiteral("AT+CUSD=1,\"*632*01*****") + QStringLiteral(" (Lecture)")},
        {"debut de lecture, dernier chiffre du PIN contenu", QStringLiteral("6#\",15 (Lecture)"), QStringLiteral("****#\",15 (Lecture)")},
        {"reponse coupee apres le PIN contenu", QStringLiteral("AT+CUSD=1,\"91 (Ecriture)"),
         QStringLiteral("AT+CUSD=1,\"**** (Ecriture)")},
    };
    Verifier_Masques(Cas);
}

// The engine's port reaches the modem's terminal through the ports/ link, closes, and
// opens again on its next write; what the modem answers reaches the line's handler.
TEST_F(Lignes, Port_Ferme_Puis_Rouvert)
{
    auto M = Nouveau_Moteur();
    Simulateur_Modem &Modem = *Modems[Operateur_Djezzy];
    // Waits until the bytes the line's handler collected in Recu contain Fin.
    auto Attendre = [&](const QByteArray &Fin) {
        return QTest::qWaitFor([&] { return M->Recu[Operateur_Djezzy].contains(Fin); }, Attente_Max_Ms);
    };

    // The first write opens the port, which stays closed after start.
    ASSERT_TRUE(M->Ecrire_Sur_Port(Operateur_Djezzy, QStringLiteral("AT+CSQ\r\n")));
    ASSERT_TRUE(Attendre("OK\r\n")) << M->Recu[Operateur_Djezzy].constData();
    EXPECT_TRUE(M->Recu[Operateur_Djezzy].contains("+CSQ:"));

    // After Close, the next write must open the port again by itself.
    M->Djezzy_Envoi->Close();
    EXPECT_FALSE(M->Djezzy_Envoi->Est_Ouvert());
    M->Recu[Operateur_Djezzy].clear();
    ASSERT_TRUE(M->Ecrire_Sur_Port(Operateur_Djezzy, QStringLiteral("AT+CBC\r\n")));
    ASSERT_TRUE(Attendre("OK\r\n")) << M->Recu[Operateur_Djezzy].constData();
    EXPECT_TRUE(M->Recu[Operateur_Djezzy].contains("+CBC:"));
    // Text leaves as Windows-1252 bytes ("€" is 0x80 there, "?" in Latin-1).
    ASSERT_TRUE(M->Ecrire_Sur_Port(Operateur_Djezzy, QStringLiteral("AT+XEURO=€\r\n")));
    // The modem takes the commands in its own time, so all three are awaited before comparing
    // them, without their line ends.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Modem.Commandes_Recues().size() >= 3; }, Attente_Max_Ms));
    EXPECT_EQ(Modem.Commandes_Recues(),
              (QStringList{QStringLiteral("AT+CSQ"), QStringLiteral("AT+CBC"), QStringLiteral("AT+XEURO=€")}));

    // Unplugged: the check refuses; plugged again under the same number: it opens.
    Modem.Debrancher();
    // Once unplugged the port is seen closed; the explicit Close makes the next check open it from
    // scratch.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !M->Djezzy_Envoi->Est_Ouvert(); }, Attente_Max_Ms));
    M->Djezzy_Envoi->Close();
    // The check returns an error text while the device is gone and an empty string once Rebrancher
    // brings it back under the same number.
    EXPECT_FALSE(M->Verifier_Port_Ligne(Operateur_Djezzy).isEmpty());
    ASSERT_TRUE(Modem.Rebrancher());
    EXPECT_EQ(M->Verifier_Port_Ligne(Operateur_Djezzy), QString());
    M->Recu[Operateur_Djezzy].clear();
    ASSERT_TRUE(M->Ecrire_Sur_Port(Operateur_Djezzy, QStringLiteral("AT\r\n")));
    EXPECT_TRUE(Attendre("OK\r\n"));

    // A console borrows the port and gives the engine's handler back.
    QByteArray Console;
    // While this handler is set, answers go to Console and not to Recu.
    M->Djezzy_Envoi->Set_Gestionnaire_Reception([&](const QByteArray &O) { Console += O; });
    // Held lines start no sender (see Depart_D_Une_Ligne), so the console's traffic is not mixed
    // with the engine's.
    M->Retenir_Ligne(Operateur_Djezzy);
    ASSERT_TRUE(M->Ecrire_Sur_Port(Operateur_Djezzy, QStringLiteral("AT\r\n")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Console.contains("OK\r\n"); }, Attente_Max_Ms));
    // The engine's handler is put back before release, so answers reach Recu again.
    M->Djezzy_Envoi->Set_Gestionnaire_Reception(M->Gestionnaire_Reception_Ligne(Operateur_Djezzy));
    // Releasing the idle line starts its sender exactly once.
    M->Relacher_Ligne(Operateur_Djezzy);
    EXPECT_EQ(M->Expediteurs, QList<int>{Operateur_Djezzy});
    M->Recu[Operateur_Djezzy].clear();
    ASSERT_TRUE(M->Ecrire_Sur_Port(Operateur_Djezzy, QStringLiteral("AT\r\n")));
    EXPECT_TRUE(Attendre("OK\r\n"));
}
