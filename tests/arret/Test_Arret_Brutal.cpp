// A post's engine killed (SIGKILL) in the middle of a queue of top-ups, then started again
// on the same line and database: nothing the operator did is lost or shown as it was not,
// nothing is sent twice, and the line works on as if nothing had happened. Killed after
// its database server stopped, it has confirmed nothing it could not record first.
#include "Environnement_Test.h"
#include "Operateur_Djezzy_Simule.h"
#include "Poste_Moteur_Processus.h"
#include "Serveur_Prive.h"

#include "data/Connexions_Unit.h"
#include "data/Procedures_SQL.h"
#include "engine/Constantes_Lignes.h"

#include <QProcess>
#include <QSqlQuery>
#include <QTest>

namespace {

constexpr int Com_Djezzy = 7;

struct Ligne_Transfert {
    int Id = 0;
    QString Numero;
    int Montant = 0;
    int Status = 0;
    QString Message;
};

// Where the first engine dies: a transfer request or its confirmation has reached the
// phone, whose answer then lands on a port that nobody reads any more.
struct Point_Arret {
    const char *Nom;
    bool Sur_Confirmation; // else on the request
};

class Arret_Brutal : public Base_Test_BDD, public ::testing::WithParamInterface<Point_Arret> {
protected:
    std::unique_ptr<Dossier_Programme_Temporaire> Dossier;
    std::unique_ptr<Simulateur_Modem> Modem;
    Operateur_Djezzy_Simule Reseau;

    void SetUp() override
    {
        Base_Test_BDD::SetUp();
        Executer_SQL(QStringLiteral("DELETE FROM transfert_table; DELETE FROM transfert_archive_table"));
        Dossier = std::make_unique<Dossier_Programme_Temporaire>();
        Modem = std::make_unique<Simulateur_Modem>();
        ASSERT_TRUE(Modem->Brancher(Com_Djezzy)) << Modem->Message_Erreur().toStdString();
        Reseau.Brancher_Sur(*Modem);
    }

    void Lancer_Poste(QProcess &P, int Premier, int Nombre, const QString &Base = Nom_Base(),
                      const QString &Socket = Serveur_De_Test().Socket)
    {
        QString Erreur;
        ASSERT_TRUE(Lancer_Poste_Moteur(P, *Dossier,
                                        {QStringLiteral("--base"), Base, QStringLiteral("--socket"), Socket,
                                         QStringLiteral("--premier"), QString::number(Premier), QStringLiteral("--nombre"),
                                         QString::number(Nombre)},
                                        Erreur))
            << Erreur.toStdString();
    }

    static QList<Ligne_Transfert> Lignes(const QSqlDatabase &Db = Base())
    {
        QList<Ligne_Transfert> L;
        QSqlQuery Q(Db);
        EXPECT_TRUE(Q.exec(QStringLiteral("SELECT Transfert_ID, Correspondant_Num, Montant_Transfert, Status, "
                                          "Message_Transfert FROM transfert_table ORDER BY Transfert_ID")));
        while (Q.next())
            L << Ligne_Transfert{Q.value(0).toInt(), Q.value(1).toString(), Q.value(2).toInt(), Q.value(3).toInt(),
                                 Q.value(4).toString()};
        return L;
    }
};

TEST_P(Arret_Brutal, Aucune_Recharge_Perdue_Doublee_Ni_Reussie_A_Tort)
{
    constexpr int Premiere_File = 150, Seconde_File = 20, Recharge_Fatale = 41;
    QProcess Premier;
    bool Tue = false;
    QObject::connect(Modem.get(), &Simulateur_Modem::Commande_Recue, [&](const QString &Commande) {
        const bool Vise = GetParam().Sur_Confirmation ? Commande == QLatin1String("AT+CUSD=1,\"1\",15")
                                                      : Commande.startsWith(QLatin1String("AT+CUSD=1,\"*760*"));
        if (!Tue && Vise && Reseau.Demandes().size() == Recharge_Fatale) {
            Premier.kill();
            Tue = true;
        }
    });
    Lancer_Poste(Premier, 0, Premiere_File);
    Attendre_Sans_Borne([&] { return Premier.state() == QProcess::NotRunning; },
                        "the first engine's end: killed at its 41st request, else its own exit",
                        [&] { return Fin_Journaux_Poste(*Dossier); });
    ASSERT_TRUE(Tue) << "the first engine ended before it was killed";
    // The phone's answer to the last command lands on the closed port.
    QTest::qWait(3 * Reseau.Delai_Ms);

    QProcess Second;
    Lancer_Poste(Second, Premiere_File, Seconde_File);
    Attendre_Sans_Borne([&] { return Second.state() == QProcess::NotRunning; },
                        "the second engine's exit: it ends once its line rests with nothing queued",
                        [&] { return Fin_Journaux_Poste(*Dossier); });
    EXPECT_EQ(Second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(Second.exitCode(), 0) << Fin_Journaux_Poste(*Dossier);

    const QList<Ligne_Transfert> L = Lignes();
    // Every queued top-up has its row, once.
    ASSERT_EQ(L.size(), Premiere_File + Seconde_File);
    QSet<QString> Numeros;
    for (const Ligne_Transfert &T : L)
        Numeros << T.Numero;
    EXPECT_EQ(Numeros.size(), L.size());

    for (const Ligne_Transfert &T : L) {
        const int Fait = Reseau.Transferts().value(T.Numero);
        SCOPED_TRACE(QStringLiteral("%1 %2 status %3 %4").arg(T.Id).arg(T.Numero).arg(T.Status).arg(T.Message).toStdString());
        // Sent once at most, performed once at most.
        EXPECT_LE(Reseau.Demandes().value(T.Numero), 1);
        EXPECT_LE(Fait, 1);
        // A success only with the operator's word; what the operator did is never a failure.
        if (T.Status == Status_Succes)
            EXPECT_EQ(Fait, 1);
        if (Fait == 1)
            EXPECT_NE(T.Status, Status_Echec);
    }
    // A menu answered but left without the operator's word stays on record to be checked
    // until the second engine's first balance: the line's last operation, nothing after it
    // ran, and the operator did it (the balance fell), so it is settled a success.
    int Confirmees_Sans_Issue = 0;
    for (const Ligne_Transfert &T : L)
        if (T.Message == QStringLiteral("CONFIRMATION ENVOYÉE")) {
            ++Confirmees_Sans_Issue;
            EXPECT_EQ(T.Status, Status_Succes) << T.Numero.toStdString();
            EXPECT_EQ(Reseau.Transferts().value(T.Numero), 1) << T.Numero.toStdString();
        }
    EXPECT_EQ(Confirmees_Sans_Issue, GetParam().Sur_Confirmation ? 1 : 0);
    // The second engine's top-ups all went through, with the operator's own text.
    for (const Ligne_Transfert &T : L.mid(Premiere_File)) {
        EXPECT_EQ(T.Status, Status_Succes) << T.Numero.toStdString();
        EXPECT_EQ(T.Message.toStdString(), Operateur_Djezzy_Simule::Texte_Succes(T.Numero, 100).toUpper().toStdString());
        EXPECT_EQ(Reseau.Transferts().value(T.Numero), 1) << T.Numero.toStdString();
    }
    // The old menu on the line was never confirmed as the new engine's.
    EXPECT_EQ(Reseau.Confirmations_Sans_Menu(), 0);
}

INSTANTIATE_TEST_SUITE_P(, Arret_Brutal,
                         ::testing::Values(Point_Arret{"Sur_La_Demande", false}, Point_Arret{"Sur_La_Confirmation", true}),
                         [](const auto &I) { return std::string(I.param.Nom); });

// The database server stops while the engine runs its queue, then the engine is killed, as
// a power cut takes both: no transfer the operator performed is left failed, none it did
// not perform is left done.
class Arret_Base_Puis_Moteur : public Arret_Brutal {
protected:
    Serveur_Prive Serveur;

    void SetUp() override
    {
        Arret_Brutal::SetUp();
        QString Erreur;
        ASSERT_TRUE(Serveur.Demarrer(&Erreur)) << Erreur.toStdString();
        ASSERT_TRUE(Serveur.Installer_Base(QStringLiteral("telvane"), &Erreur)) << Erreur.toStdString();
    }
};

TEST_F(Arret_Base_Puis_Moteur, Aucune_Recharge_Faite_En_Echec_Ni_Non_Faite_En_Succes)
{
    constexpr int Nombre = 30, Arret_Base = 10;
    QProcess Poste;
    // The server stops as the tenth request reaches the operator: its menu comes after.
    Reseau.Avant_Reponse = [&](const QString &Code) {
        if (Code.startsWith(QLatin1String("*760*")) && Reseau.Demandes().size() == Arret_Base - 1 && Serveur.En_Marche())
            EXPECT_TRUE(Serveur.Arreter());
    };
    Lancer_Poste(Poste, 0, Nombre, QStringLiteral("telvane"), Serveur.Socket());
    Attendre_Sans_Borne([&] { return !Serveur.En_Marche() || Poste.state() == QProcess::NotRunning; },
                        "the engine's tenth request, which stops the server",
                        [&] { return Fin_Journaux_Poste(*Dossier); });
    ASSERT_FALSE(Serveur.En_Marche()) << "the engine ended before its tenth request";
    // Time for the menu to come and be answered, if the engine answers it.
    QTest::qWaitFor([&] { return Reseau.Transferts().size() == Arret_Base; }, 3000);
    Poste.kill();
    ASSERT_TRUE(Poste.waitForFinished(Attente_Max_Ms));

    QString Erreur;
    ASSERT_TRUE(Serveur.Demarrer(&Erreur)) << Erreur.toStdString();
    const QList<Ligne_Transfert> L = Lignes(Connection());
    ASSERT_EQ(L.size(), Nombre);
    EXPECT_EQ(Reseau.Demandes().size(), Arret_Base);
    EXPECT_EQ(Reseau.Transferts().size(), Arret_Base - 1);
    for (const Ligne_Transfert &T : L) {
        SCOPED_TRACE(QStringLiteral("%1 %2 status %3 %4").arg(T.Id).arg(T.Numero).arg(T.Status).arg(T.Message).toStdString());
        if (Reseau.Transferts().value(T.Numero) == 1)
            EXPECT_NE(T.Status, Status_Echec);
        else
            EXPECT_NE(T.Status, Status_Succes);
    }
}

} // namespace
