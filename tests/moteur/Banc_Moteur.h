#pragma once
// An engine on the suite's database, in a temporary program folder, with a simulated
// modem on each line's COM number (5, 6, 7, 9) and the main window's transaction list.
// The senders only record that they ran; the ports record what they receive.

#include "Affichage_Enregistre.h"
#include "Environnement_Test.h"
#include "Serveur_Prive.h"
#include "common/Fontions_Procedures_Unit.h"
#include "common/Parametres_Unit.h"
#include "data/Connexions_Unit.h"
#include "data/Procedures_SQL.h"
#include "engine/Execution_Unit.h"
#include "platform/Son.h"
#include "tools/modemsim/Simulateur_Modem.h"
#include "ui/Main_Unit.h"

#include <QFileInfo>
#include <QMap>
#include <QSqlQuery>
#include <QSqlRecord>
#include <gtest/gtest.h>
#include <map>
#include <memory>

// The stored status of a doubtful row, which the next balance settles.
inline constexpr int Status_Douteux = Status_A_Verifier;

class Moteur_Test : public TExecution_Form {
public:
    QList<int> Expediteurs;
    QMap<int, QByteArray> Recu;

    void Envoyer_la_requette_Ooredoo() override { Expediteurs << Operateur_Ooredoo; }
    void Envoyer_la_requette_Mobilis() override { Expediteurs << Operateur_Mobilis; }
    void Envoyer_la_requette_Djezzy() override { Expediteurs << Operateur_Djezzy; }
    void Envoyer_la_requette_Sellekni() override { Expediteurs << Operateur_Sellekni; }
    void Ooredoo_EnvoiTriggerAvail(const QByteArray &O) override { Recu[Operateur_Ooredoo] += O; }
    void Mobilis_EnvoiTriggerAvail(const QByteArray &O) override { Recu[Operateur_Mobilis] += O; }
    void Djezzy_EnvoiTriggerAvail(const QByteArray &O) override { Recu[Operateur_Djezzy] += O; }
    void Sellekni_EnvoiTriggerAvail(const QByteArray &O) override { Recu[Operateur_Sellekni] += O; }
};

class Banc_Moteur : public Base_Test_BDD {
protected:
    std::unique_ptr<Dossier_Programme_Temporaire> Dossier;
    std::map<int, std::unique_ptr<Simulateur_Modem>> Modems;
    TJeu_Donnees Liste;
    QStringList Sons;

    void SetUp() override
    {
        Base_Test_BDD::SetUp();
        Vider_Tables();
        Dossier = std::make_unique<Dossier_Programme_Temporaire>();
        Jouer_Sons = true;
        Definir_Lecteur_Son([this](const QString &Chemin) { Sons << QFileInfo(Chemin).completeBaseName(); });
        for (int Op : Operateurs_Lignes) {
            Modems[Op] = std::make_unique<Simulateur_Modem>();
            ASSERT_TRUE(Modems[Op]->Brancher(Op)) << Modems[Op]->Message_Erreur().toStdString();
        }
    }

    void TearDown() override { Definir_Lecteur_Son({}); }

    static void Vider_Tables() { Executer_SQL(QStringLiteral("DELETE FROM transfert_table; DELETE FROM transfert_archive_table")); }

    // An engine whose line ports lead to the simulated modems, over the day's list.
    std::unique_ptr<Moteur_Test> Nouveau_Moteur()
    {
        auto M = std::make_unique<Moteur_Test>();
        for (int Op : Operateurs_Lignes)
            M->Port_Ligne(Op)->Set_ComNumber(Op);
        Charger_Liste();
        M->Definir_Liste_Transferts(&Liste);
        return M;
    }

    // The engine's rows go to a server of the test's own from now on (started, its
    // database made, the list read there); the engine looks for it every 50 ms while away.
    void Passer_Au_Serveur_Prive(Serveur_Prive &Serveur, TExecution_Form &Moteur)
    {
        QString Erreur;
        ASSERT_TRUE(Serveur.Demarrer(&Erreur)) << Erreur.toStdString();
        ASSERT_TRUE(Serveur.Installer_Base(QStringLiteral("telvane"), &Erreur)) << Erreur.toStdString();
        Charger_Liste();
        Moteur.Definir_Liste_Transferts(&Liste);
        Moteur.Reprise_Base_Timer->setInterval(50);
    }

    // The main window's list: every row of the table, today's shown.
    void Charger_Liste()
    {
        Liste.Charger_Requete(Connection(), TMain_Form::TransfertSQL);
        Liste.Definir_Filtre(QStringLiteral("Date='") + QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")) + u'\'');
    }

    // The operator's side of a line, from a scenario text.
    void Scenario(int Op, const QString &Texte)
    {
        Scenario_Modem S;
        QString Erreur;
        ASSERT_TRUE(Lire_Scenario(Texte, S, &Erreur)) << Erreur.toStdString();
        Modems[Op]->Definir_Scenario(S);
    }

    // One Djezzy balance reply, once, in the order written: the balance, then the bonus
    // detail that names the most transfers ("MAX NUMBER"), which links the balance to the
    // transactions around the request.
    static QString Solde_Djezzy(int Credit, int Bonus)
    {
        return QStringLiteral("sur AT+CUSD=1,\"*710#\",15\nune-fois\nrepondre OK\n"
                              "cusd 0 15 Votre solde est %1 DA, bonus %2 DA. Detail bonus *700#\n"
                              "sur AT+CUSD=1,\"*700#\",15\nune-fois\nrepondre OK\n"
                              "cusd 0 15 Bonus %2 DA valable 30 jours. Max number of bonus transfers: 5\n")
            .arg(Credit)
            .arg(Bonus);
    }

    static int Compter(const QString &Table)
    {
        QSqlQuery Q(Base());
        EXPECT_TRUE(Q.exec(QStringLiteral("SELECT COUNT(*) FROM ") + Table));
        return Q.next() ? Q.value(0).toInt() : -1;
    }

    // One stored row as a map of its columns; empty when absent.
    static QVariantMap Ligne_Stockee(int Transfert_ID)
    {
        QSqlQuery Q(Base());
        Q.prepare(QStringLiteral("SELECT * FROM transfert_table WHERE Transfert_ID=?"));
        Q.addBindValue(Transfert_ID);
        EXPECT_TRUE(Q.exec());
        QVariantMap R;
        if (Q.next())
            for (int I = 0; I < Q.record().count(); ++I)
                R.insert(Q.record().fieldName(I), Q.value(I));
        return R;
    }

    static void Inserer_Ligne(const QString &Table, int Transfert_ID)
    {
        Executer_SQL(QStringLiteral("INSERT INTO ") + Table
                         + QStringLiteral(" (Transfert_ID, Operateur_ID, Mode_ID, Correspondant_Num, Status, Date) "
                                          "VALUES (?, 7, 1, '0770000000', 3, CURDATE())"),
                     {Transfert_ID});
    }
};
