// A Mobilis post's engine killed (SIGKILL) while its transfer request is on the phone, then
// started again on the same phone and database: the operator's confirmation SMS, found in
// the phone software's export, settles the transfer that the first engine sent.
#include "../common/Affichage_Texte.h"
#include "Environnement_Test.h"
#include "Poste_Moteur_Processus.h"

#include "data/Procedures_SQL.h"
#include "engine/Analyse_Mobilis.h"
#include "engine/Constantes_Lignes.h"
#include "engine/Nokia_Unit.h"
#include "tools/modemsim/Simulateur_Modem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlQuery>
#include <QTest>

namespace {

constexpr int Com_Mobilis = Operateur_Mobilis;
const QString IMEI = QStringLiteral("351234567890123");
const QString Requete = QStringLiteral("AT+CUSD=1,\"*610*0661234567*03*1000*38162#\",15");

class Mobilis_Redemarrage : public Base_Test_BDD {
protected:
    std::unique_ptr<Dossier_Programme_Temporaire> Dossier;
    std::unique_ptr<Simulateur_Modem> Modem;

    void SetUp() override
    {
        Base_Test_BDD::SetUp();
        Executer_SQL(QStringLiteral("DELETE FROM transfert_table; DELETE FROM transfert_archive_table; DELETE FROM sms_table"));
        Dossier = std::make_unique<Dossier_Programme_Temporaire>();
        // The phone takes the transfer request and says nothing before the engine dies; every
        // balance request is announced by SMS.
        Scenario_Modem S;
        QString Erreur;
        ASSERT_TRUE(Lire_Scenario(QStringLiteral("fabricant Nokia\nimei ") + IMEI + QStringLiteral("\nsur ") + Requete
                                      + QStringLiteral("\nrepondre OK\nmotif AT\\+CUSD=1,\".*#\",15\nrepondre OK\npause 20\n"
                                                       "cusd 0 15 Votre demande est prise en charge, un SMS vous sera envoye\n"),
                                  S, &Erreur))
            << Erreur.toStdString();
        Modem = std::make_unique<Simulateur_Modem>(S);
        ASSERT_TRUE(Modem->Brancher(Com_Mobilis)) << Modem->Message_Erreur().toStdString();
    }

    void Lancer_Poste(QProcess &P, int Nombre)
    {
        QString Erreur;
        ASSERT_TRUE(Lancer_Poste_Moteur(P, *Dossier,
                                        {QStringLiteral("--operateur"), QStringLiteral("mobilis"), QStringLiteral("--dossier"),
                                         Dossier->Chemin(), QStringLiteral("--base"), Nom_Base(), QStringLiteral("--socket"),
                                         Serveur_De_Test().Socket, QStringLiteral("--premier"), QStringLiteral("234567"),
                                         QStringLiteral("--nombre"), QString::number(Nombre), QStringLiteral("--montant"),
                                         QStringLiteral("1000")},
                                        Erreur))
            << Erreur.toStdString();
    }

    // A second engine on the same phone and database, with nothing to send: it ends once its
    // line rests and no transfer waits for its SMS.
    void Redemarrer_Poste()
    {
        QProcess Second;
        ASSERT_NO_FATAL_FAILURE(Lancer_Poste(Second, 0));
        Attendre_Sans_Borne([&] { return Second.state() == QProcess::NotRunning; },
                            "the second engine's exit: it ends once its line rests and no transfer waits for its SMS",
                            [&] { return Fin_Journaux_Poste(*Dossier); });
        EXPECT_EQ(Second.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(Second.exitCode(), 0) << Fin_Journaux_Poste(*Dossier);
    }

    static std::pair<int, QString> Ligne(int Id)
    {
        QSqlQuery Q(Base());
        Q.prepare(QStringLiteral("SELECT Status, Message_Transfert FROM transfert_table WHERE Transfert_ID=?"));
        Q.addBindValue(Id);
        EXPECT_TRUE(Q.exec());
        return Q.next() ? std::pair(Q.value(0).toInt(), Q.value(1).toString()) : std::pair(-1, QString());
    }
    static int Seul_Transfert()
    {
        QSqlQuery Q(Base());
        EXPECT_TRUE(Q.exec(QStringLiteral("SELECT Transfert_ID FROM transfert_table")));
        return Q.size() == 1 && Q.next() ? Q.value(0).toInt() : 0;
    }
};

TEST_F(Mobilis_Redemarrage, Confirmation_Apres_Redemarrage_Regle_Le_Transfert)
{
    QProcess Premier;
    QObject::connect(Modem.get(), &Simulateur_Modem::Commande_Recue, [&](const QString &Commande) {
        if (Commande == Requete)
            Premier.kill();
    });
    Lancer_Poste(Premier, 1);
    Attendre_Sans_Borne([&] { return Premier.state() == QProcess::NotRunning; },
                        "the first engine's end: killed once its transfer request reaches the phone",
                        [&] { return Fin_Journaux_Poste(*Dossier); });
    ASSERT_TRUE(Modem->Commandes_Recues().contains(Requete)) << "the first engine ended before its request";
    EXPECT_EQ(Premier.exitStatus(), QProcess::CrashExit);

    // The request went out on a row already "À vérifier": the operator may have done it.
    const int Id = Seul_Transfert();
    ASSERT_NE(Id, 0);
    EXPECT_EQ(Ligne(Id), std::pair(int(Status_A_Verifier), Message_Requete_Envoyee));

    // The confirmation SMS is in the export when the second engine starts reading it.
    const QString Confirmation =
        QStringLiteral("Vous avez recharge un montant de 1000 DA vers le 661234567. Transaction 88120");
    const QString Date = QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
    QFile Export(Chemin_Export_SMS_Nokia(Dossier->Chemin() + QStringLiteral("PC Suite/"), IMEI));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(Export).absolutePath()));
    ASSERT_TRUE(Export.open(QIODevice::WriteOnly));
    Export.write("BEGIN:VMSG\r\nVERSION:1.1\r\nBEGIN:VCARD\r\nVERSION:2.1\r\nN:\r\nTEL:Mobilis\r\nEND:VCARD\r\nBEGIN:VENV\r\n"
                 "BEGIN:VBODY\r\nDate:"
                 + Date.toLatin1() + "\r\n" + Confirmation.toLatin1() + "\r\nEND:VBODY\r\nEND:VENV\r\nEND:VMSG\r\n");
    Export.close();

    ASSERT_NO_FATAL_FAILURE(Redemarrer_Poste());
    EXPECT_EQ(Ligne(Id), std::pair(int(Status_Succes), Confirmation.toUpper()));
    // Sent once: the second engine did not send it again.
    EXPECT_EQ(Modem->Commandes_Recues().count(Requete), 1);
}

// The operator's confirmation SMS is in the export a moment after the request, whose answer
// never comes; the engine is killed once it has stored the SMS. The row the SMS settled stays
// settled, and the engine started again waits for nothing.
TEST_F(Mobilis_Redemarrage, Confirmation_Avant_La_Reponse_Puis_Redemarrage)
{
    const QString Confirmation =
        QStringLiteral("Vous avez recharge un montant de 1000 DA vers le 661234567. Transaction 88121");
    QFile Export(Chemin_Export_SMS_Nokia(Dossier->Chemin() + QStringLiteral("PC Suite/"), IMEI));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(Export).absolutePath()));
    QProcess Premier;
    QObject::connect(Modem.get(), &Simulateur_Modem::Commande_Recue, [&](const QString &Commande) {
        if (Commande != Requete || !Export.open(QIODevice::WriteOnly))
            return;
        const QString Date = QDateTime::currentDateTime().addSecs(-3600).toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
        Export.write("BEGIN:VMSG\r\nVERSION:1.1\r\nBEGIN:VCARD\r\nVERSION:2.1\r\nN:\r\nTEL:Mobilis\r\nEND:VCARD\r\nBEGIN:VENV\r\n"
                     "BEGIN:VBODY\r\nDate:"
                     + Date.toLatin1() + "\r\n" + Confirmation.toLatin1() + "\r\nEND:VBODY\r\nEND:VENV\r\nEND:VMSG\r\n");
        Export.close();
    });
    const auto SMS_Stockes = [] {
        QSqlQuery Q(Base());
        return Q.exec(QStringLiteral("SELECT COUNT(*) FROM sms_table")) && Q.next() ? Q.value(0).toInt() : -1;
    };
    Lancer_Poste(Premier, 1);
    Attendre_Sans_Borne([&] { return SMS_Stockes() == 1; }, "the confirmation stored by the first engine",
                        [&] { return Fin_Journaux_Poste(*Dossier); });
    Premier.kill();
    ASSERT_TRUE(Premier.waitForFinished(Attente_Max_Ms));
    const int Id = Seul_Transfert();
    ASSERT_NE(Id, 0);
    ASSERT_EQ(Ligne(Id), std::pair(int(Status_Succes), Confirmation.toUpper()));

    ASSERT_NO_FATAL_FAILURE(Redemarrer_Poste());
    EXPECT_EQ(Ligne(Id), std::pair(int(Status_Succes), Confirmation.toUpper()));
    EXPECT_EQ(SMS_Stockes(), 1);
    EXPECT_EQ(Modem->Commandes_Recues().count(Requete), 1);
}

} // namespace
