// The system's connections, opened as the program opens them (TCP, the workstation's
// account), cut by the server in the middle of a unit of work or between two: a cut unit
// leaves nothing of itself, and the next unit finds its connection opened anew.
#include "Environnement_Test.h"

#include "data/Connexions_Unit.h"
#include "data/Procedures_SQL.h"
#include "data/Table_Transferts.h"

#include <QSqlQuery>
#include <QTest>
#include <unistd.h>

class Connexions_Coupees : public Base_Test_BDD {
protected:
    std::unique_ptr<Dossier_Programme_Temporaire> Dossier;
    const QString Compte = QStringLiteral("poste_%1").arg(::getpid());

    void SetUp() override
    {
        Base_Test_BDD::SetUp();
        Executer_SQL(QStringLiteral("DELETE FROM transfert_table; DELETE FROM transfert_archive_table"));
        Executer_SQL(QStringLiteral("INSERT INTO transfert_table (Transfert_ID, Operateur_ID, Mode_ID, Correspondant_Num, Status, Date) "
                                    "VALUES (9001, 7, 1, '0770000000', 2, CURDATE())"));
        QSqlQuery Q(Admin());
        ASSERT_TRUE(Q.exec(QStringLiteral("CREATE USER IF NOT EXISTS '%1'@'%' IDENTIFIED BY 'mot-%1'").arg(Compte)));
        ASSERT_TRUE(Q.exec(QStringLiteral("GRANT ALL ON `%1`.* TO '%2'@'%'").arg(Nom_Base(), Compte)));
        // The workstation's settings lead to the suite's database over TCP.
        Dossier = std::make_unique<Dossier_Programme_Temporaire>();
        Reglages_Connexion R;
        R.Base = Nom_Base();
        R.Utilisateur = Compte;
        R.Mot_De_Passe = QStringLiteral("mot-") + Compte;
        R.Port = Serveur_De_Test().Port;
        ASSERT_TRUE(Ecrire_Reglages_Connexion(R));
        Configurer_Connexions(QStringLiteral("localhost"));
        ASSERT_TRUE(ZConnection().open());
    }

    void TearDown() override
    {
        QSqlQuery(Admin()).exec(QStringLiteral("DROP USER IF EXISTS '%1'@'%'").arg(Compte));
        Rebrancher_Connexions_Test();
    }

    static QSqlDatabase Admin() { return QSqlDatabase::database(QStringLiteral("admin_test"), false); }

    static int Identifiant(QSqlDatabase Db)
    {
        QSqlQuery Q = Executer_Requete_SQL(Db, QStringLiteral("SELECT CONNECTION_ID()"));
        return Q.next() ? Q.value(0).toInt() : 0;
    }

    static int Compter_Admin(const QString &SQL)
    {
        QSqlQuery Q(Admin());
        EXPECT_TRUE(Q.exec(SQL));
        return Q.next() ? Q.value(0).toInt() : -1;
    }

    // The server ends the connection (as a restart or a network cut would) and is done with it.
    static void Couper(int Id)
    {
        QSqlQuery(Admin()).exec(QStringLiteral("KILL CONNECTION %1").arg(Id));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return Compter_Admin(QStringLiteral("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID=%1").arg(Id)) == 0; },
            5000));
    }
};

TEST_F(Connexions_Coupees, Une_Unite_Coupee_Ne_Laisse_Rien_Et_La_Suivante_Rouvre)
{
    const int Avant = Identifiant(ZConnection());
    {
        // Archiving one row: its copy, then its delete, one unit.
        TUnite_Travail Unite(ZConnection());
        Executer_Requete_SQL(Unite.Base(), QStringLiteral("INSERT INTO transfert_archive_table SELECT * FROM transfert_table "
                                                          "WHERE Transfert_ID=9001"));
        Couper(Avant);
        // No reconnection inside the unit: its delete is not run on its own.
        EXPECT_THROW(Executer_Requete_SQL(Unite.Base(), QStringLiteral("DELETE FROM transfert_table WHERE Transfert_ID=9001")),
                     Erreur_Connexion_BDD);
        EXPECT_THROW(Executer_SQL(QStringLiteral("DELETE FROM transfert_table WHERE Transfert_ID=9001")), Erreur_Connexion_BDD);
        EXPECT_THROW(Unite.Valider(), Erreur_Connexion_BDD);
    }
    EXPECT_EQ(Compter_Admin(QStringLiteral("SELECT COUNT(*) FROM `%1`.transfert_table WHERE Transfert_ID=9001").arg(Nom_Base())), 1);
    EXPECT_EQ(Compter_Admin(QStringLiteral("SELECT COUNT(*) FROM `%1`.transfert_archive_table").arg(Nom_Base())), 0);

    // The next unit runs on a connection opened anew, whole.
    {
        TUnite_Travail Unite(ZConnection());
        EXPECT_NE(Identifiant(Unite.Base()), Avant);
        Executer_Requete_SQL(Unite.Base(), QStringLiteral("INSERT INTO transfert_archive_table SELECT * FROM transfert_table "
                                                          "WHERE Transfert_ID=9001"));
        Executer_Requete_SQL(Unite.Base(), QStringLiteral("DELETE FROM transfert_table WHERE Transfert_ID=9001"));
        EXPECT_NO_THROW(Unite.Valider());
    }
    EXPECT_EQ(Compter_Admin(QStringLiteral("SELECT COUNT(*) FROM `%1`.transfert_table").arg(Nom_Base())), 0);
    EXPECT_EQ(Compter_Admin(QStringLiteral("SELECT COUNT(*) FROM `%1`.transfert_archive_table").arg(Nom_Base())), 1);
}

TEST_F(Connexions_Coupees, Une_Connexion_Coupee_Au_Repos_Sert_Des_La_Premiere_Instruction)
{
    // Both connections cut while idle (the server restarted): the first statement of each
    // works, on a connection opened anew before it.
    for (const QString &Nom : {Nom_Connection, Nom_ZConnection}) {
        SCOPED_TRACE(Nom.toStdString());
        QSqlDatabase Db = QSqlDatabase::database(Nom, false);
        ASSERT_TRUE(Db.isOpen() || Db.open());
        const int Avant = Identifiant(Db);
        Couper(Avant);
        QSqlDatabase Rouverte = Nom == Nom_Connection ? Connection() : ZConnection();
        int Apres = 0;
        EXPECT_NO_THROW(Apres = Identifiant(Rouverte));
        EXPECT_NE(Apres, 0);
        EXPECT_NE(Apres, Avant);
    }
    EXPECT_EQ(Get_Valeur_Champ(QStringLiteral("Status"), QStringLiteral("Transfert_Table"), QStringLiteral("Transfert_ID=?"), {9001}),
              QStringLiteral("2"));
}

TEST_F(Connexions_Coupees, Instruction_Gardee_Preparee_De_Nouveau_Apres_Coupure)
{
    // The engine's statements are prepared once per connection and kept: after a cut, the
    // connection opened anew prepares them again instead of running a dead statement.
    TTable_Transferts::Ecrire_Issue(9001, 3, QStringLiteral("premier"));
    const int Avant = Identifiant(Connexion_Zeos());
    Couper(Avant);
    EXPECT_NO_THROW(TTable_Transferts::Ecrire_Issue(9001, 2, QStringLiteral("après la coupure")));
    EXPECT_NE(Identifiant(Connexion_Zeos()), Avant);
    const auto Etat = TTable_Transferts::Lire_Etat(9001);
    ASSERT_TRUE(Etat);
    EXPECT_EQ(Etat->Status.toInt(), 2);
    EXPECT_EQ(Etat->Message_Transfert, QStringLiteral("après la coupure"));
    // Run again on the same connection, a kept statement takes its new values.
    TTable_Transferts::Ecrire_Message(9001, QStringLiteral("un"));
    TTable_Transferts::Ecrire_Message(9001, QStringLiteral("deux"));
    EXPECT_EQ(TTable_Transferts::Lire_Etat(9001)->Message_Transfert, QStringLiteral("deux"));
}
