// The fee follows the fee scale at every opening of the operation window, whatever the
// amount's text already was; and an operation without an offer text keeps its row in
// the filters.
#include "Environnement_Test.h"
#include "SQL_Test.h"
#include "Reglages_Vente.h"

#include "app/Login_Unit.h"
#include "common/Parametres_Unit.h"
#include "data/Connexions_Unit.h"
#include "data/Jeu_Donnees.h"
#include "data/Procedures_SQL.h"
#include "engine/Execution_Unit.h"
#include "operations/Operation_Unit.h"
#include "tools/modemsim/Simulateur_Modem.h"
#include "ui/Main_Unit.h"

#include <QApplication>
#include <QLineEdit>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <QVariant>

namespace {
// The engine with its senders only counted: the row and the queue are the real ones.
class Moteur_Sans_Envoi : public TExecution_Form {
public:
    void Envoyer_la_requette_Ooredoo() override {}
    void Envoyer_la_requette_Mobilis() override {}
    void Envoyer_la_requette_Djezzy() override {}
    void Envoyer_la_requette_Sellekni() override {}
};
} // namespace

class Frais_Ouverture : public Base_Test_BDD {
protected:
    Dossier_Programme_Temporaire Dossier;
    Simulateur_Modem Modem;
    std::unique_ptr<Moteur_Sans_Envoi> Moteur;
    TJeu_Donnees Liste;

    void SetUp() override
    {
        Base_Test_BDD::SetUp();
        Reglages_De_Vente();
        Executer("DELETE FROM transfert_table");
        Executer("DELETE FROM transfert_archive_table");
        Executer("DELETE FROM supplement_table");
        ASSERT_TRUE(Modem.Brancher(7)) << Modem.Message_Erreur().toStdString();
        Moteur = std::make_unique<Moteur_Sans_Envoi>();
        Moteur->Port_Ligne(Operateur_Djezzy)->Set_ComNumber(7);
        Liste.Charger_Requete(Connection(), TMain_Form::TransfertSQL);
        Moteur->Definir_Liste_Transferts(&Liste);
        Execution_Form = Moteur.get();
    }
    void TearDown() override
    {
        Execution_Form = nullptr;
        Moteur.reset();
    }

    static void Bareme(int Frais)
    {
        Executer("DELETE FROM supplement_table");
        Executer("INSERT INTO supplement_table (Montant_Du, Montant_Au, Montant) VALUES (1, 999, ?), (1000, 1000000, 50)",
                 {Frais});
    }

    static QVariantMap Ligne(int Id)
    {
        QSqlQuery Q(Base());
        Q.prepare("SELECT Montant_Transfert, Supplement, Choix FROM transfert_table WHERE Transfert_ID=?");
        Q.addBindValue(Id);
        QVariantMap L;
        if (Q.exec() && Q.next())
            for (int I = 0; I < 3; ++I)
                L.insert(Q.record().fieldName(I), Q.value(I));
        return L;
    }
};

// Two sales of the same default amount, the scale changed between them: once with the
// number typed, once preset as "Editer" gives it. The window is the same one, reused.
TEST_F(Frais_Ouverture, Bareme_Change_Entre_Deux_Ventes_Du_Meme_Montant)
{
    struct Cas { const char *Nom; QString Preset; };
    const Cas Table[] = {{"numero tape", QString()}, {"numero preset", QStringLiteral("07 70 12 34 56")}};
    for (const Cas &C : Table) {
        SCOPED_TRACE(C.Nom);
        TOperation_Form F;
        QList<int> Remis;
        const auto Moteur_Reel = F.Ajouter_Operation;
        F.Ajouter_Operation = [&](int O, int M, int U, const QString &N, const QString &Num, int Mt, int S, int R,
                                  const QString &Ch) {
            Remis << S;
            Moteur_Reel(O, M, U, N, Num, Mt, S, R, Ch);
        };
        for (const int Frais : {10, 25}) {
            SCOPED_TRACE(Frais);
            Bareme(Frais);
            F.Texte_Numero = C.Preset;
            F.show();
            F.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&F));
            QTest::qWait(20); // the window's own focus steps, before the clerk types
            if (C.Preset.isEmpty())
                for (const QChar Ch : QStringLiteral("0770123456"))
                    QTest::keyClick(QApplication::focusWidget(), Ch.toLatin1());
            EXPECT_EQ(F.Numero_Edit->text(), "07 70 12 34 56");
            EXPECT_EQ(F.Montant_Edit->text(), "100");
            EXPECT_EQ(F.Supplement_Edit->text(), QString::number(Frais));
            EXPECT_EQ(F.Total_Edit->text(), QString::number(100 + Frais));
            Repondeur_Scripte Oui({Reponse_Dialogue::Oui});
            F.button_EnvoyerClick();
            ASSERT_FALSE(F.isVisible()) << Oui.Textes().join(" | ").toStdString();
            ASSERT_FALSE(Remis.isEmpty());
            EXPECT_EQ(Remis.last(), Frais);
            const QVariantMap Stockee = Ligne(Moteur->Dernier_Transfert_ID);
            EXPECT_EQ(Stockee.value("Montant_Transfert").toInt(), 100);
            EXPECT_EQ(Stockee.value("Supplement").toInt(), Frais);
        }
        EXPECT_EQ(Remis.size(), 2);
    }
}

TEST_F(Frais_Ouverture, Operation_Sans_Texte_D_Offre_Gardee_Par_Les_Filtres)
{
    Moteur->Ajouter_Operation(Operateur_Djezzy, Mode_Transfert, 3, QString(), "0770123456", 100, 10, 1, QString());
    const int Id = Moteur->Dernier_Transfert_ID;
    const QVariantMap Stockee = Ligne(Id);
    ASSERT_TRUE(Stockee.contains("Choix"));
    EXPECT_FALSE(Stockee.value("Choix").isNull());
    EXPECT_EQ(Stockee.value("Choix").toString(), "");
    // The history's conditions on the mode, in SQL and on the list reloaded.
    EXPECT_EQ(Compter_Enregistrements("transfert_table", "Choix like ? AND Transfert_ID=?", {"%", Id}), 1);
    TJeu_Donnees Rechargee;
    Rechargee.Charger_Requete(Connection(), TMain_Form::TransfertSQL);
    Rechargee.Definir_Filtre("Choix like '%'");
    EXPECT_EQ(Rechargee.RecordCount(), 1);
}
