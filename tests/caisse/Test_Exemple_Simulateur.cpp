// The README's first top-up, step by step, against the simulator's example scenario (the
// very file the README names): the program's own settings, the sign-in that starts the
// Djezzy line on COM 5, the clerk's 500 DA to 0770123456 from the keyboard, and the row
// that ends "Succès" with the balances before and after.
#include "Environnement_Test.h"
#include "SQL_Test.h"

#include "app/Login_Unit.h"
#include "common/Fontions_Procedures_Unit.h"
#include "common/Parametres_Unit.h"
#include "engine/Execution_Unit.h"
#include "operations/Operation_Unit.h"
#include "platform/Son.h"
#include "tools/modemsim/Simulateur_Modem.h"
#include "ui/Main_Unit.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>

namespace {
void Taper(const QString &Texte)
{
    for (const QChar C : Texte)
        QTest::keyClick(QApplication::focusWidget(), C.toLatin1());
}
} // namespace

class Exemple_Simulateur : public Base_Test_BDD {};

TEST_F(Exemple_Simulateur, Premiere_Recharge_Du_Readme_Jusqu_Au_Succes)
{
    Dossier_Programme_Temporaire Dossier;
    Definir_Lecteur_Son([](const QString &) {});
    Executer("DELETE FROM transfert_table");
    Executer("DELETE FROM transfert_archive_table");
    Executer("DELETE FROM user_table");
    Executer("INSERT INTO user_table (Nom, UserName, Password, Type_ID, Actif) VALUES ('Admin', 'ADMIN', PASSWORD('secret'), 1, 1)");

    // The simulator on COM 5 with the example scenario.
    Scenario_Modem Scenario;
    QString Erreur;
    ASSERT_TRUE(Charger_Scenario(QDir(TELVANE_SOURCE_TESTS).filePath("../tools/modemsim/exemple.txt"), Scenario, &Erreur))
        << Erreur.toStdString();
    Simulateur_Modem Modem(Scenario);
    ASSERT_TRUE(Modem.Brancher(5)) << Modem.Message_Erreur().toStdString();
    // Structure.ini, [Parametres]: Djezzy=5; every other setting at its default.
    Dossier.Ecrire("Structure.ini", "[Parametres]\r\nDjezzy=5\r\n");
    Le_Poste_Est_Serveur = true;

    // The program's windows, the login first.
    TLogin_Form Login;
    Rebrancher_Connexions_Test();
    TExecution_Form Moteur;
    Execution_Form = &Moteur;
    TMain_Form Principale;
    Main_Form = &Principale;
    TOperation_Form Operation;
    Operation_Form = &Operation;
    struct Fin {
        ~Fin()
        {
            Operation_Form = nullptr;
            Main_Form = nullptr;
            Execution_Form = nullptr;
            Definir_Form_Principale(nullptr);
            Definir_Lecteur_Son({});
        }
    } Garde;

    // Sign in: the Djezzy line starts and its panel shows the balance.
    Login.show();
    Login.Username_Edit->setText("ADMIN");
    Login.Password_Edit->setText("secret");
    Login.Valider_BouttonClick();
    ASSERT_TRUE(Principale.isVisible());
    const auto Au_Repos = [&] {
        return Moteur.Djezzy_list.IsEmpty() && Moteur.Ligne(Operateur_Djezzy).Etat_Ligne == Etat_Repos
               && !Moteur.Ligne(Operateur_Djezzy).Ligne_Occupee;
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return Principale.Credit_Djezzy_Label->text() == "Crédit: 12 500 DA" && Au_Repos(); },
                                10000))
        << Principale.Credit_Djezzy_Label->text().toStdString() << " | "
        << Modem.Commandes_Recues().join(" | ").toStdString();

    // "+" opens the operation window; the clerk types the number, Enter, the amount, Enter,
    // and answers "Oui" to "Nouveau numéro!".
    Repondeur_Scripte Reponses({Reponse_Dialogue::Oui});
    bool Saisi = false;
    QTimer Clavier;
    Clavier.setInterval(20);
    QObject::connect(&Clavier, &QTimer::timeout, [&] {
        // Typed only once the focus is inside the window: under load it comes after the window
        // is shown, and keys sent before would reach the main window.
        if (Saisi || QApplication::activeModalWidget() != &Operation || !QApplication::focusWidget()
            || !Operation.isAncestorOf(QApplication::focusWidget()))
            return;
        Saisi = true;
        Taper("0770123456");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        Operation.Montant_Edit->selectAll();
        Taper("500");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    Clavier.start();
    // A window that never gets its keys fails the test instead of holding it in its loop.
    QTimer::singleShot(Attente_Max_Ms, &Operation, [&] {
        if (Operation.isVisible())
            Operation.reject();
    });
    QApplication::setActiveWindow(&Principale);
    QTest::keyClick(Principale.Transf_DBGrid, Qt::Key_Plus);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Saisi && !Operation.isVisible(); }, Attente_Max_Ms));
    Clavier.stop();
    ASSERT_TRUE(Operation.Operation_Confirmee);
    EXPECT_EQ(Reponses.Textes(), QStringList{"Vous n'avez jamais utilisé ce numéro voulez vous continuer ?"});
    const int Id = Moteur.Dernier_Transfert_ID;
    ASSERT_TRUE(QTest::qWaitFor([&] { return Au_Repos() && Principale.Credit_Djezzy_Label->text() == "Crédit: 12 000 DA"; },
                                Attente_Max_Ms))
        << Modem.Commandes_Recues().join(" | ").toStdString();
    EXPECT_TRUE(Modem.Commandes_Recues().contains("AT+CUSD=1,\"*760*0770123456*500*38162#\",15"));
    EXPECT_TRUE(Modem.Commandes_Recues().contains("AT+CUSD=1,\"1\",15"));

    // The row, stored and in the grid: "Succès", 500 DA, 12 500 DA before, 12 000 DA after.
    QSqlQuery Q(Base());
    ASSERT_TRUE(Q.exec(QStringLiteral("SELECT Status, Montant_Transfert, Ancien_Credit, Nouveau_Credit, Message_Transfert "
                                      "FROM transfert_table WHERE Transfert_ID=%1").arg(Id)) && Q.next());
    EXPECT_EQ(Q.value(0).toInt(), 2);
    EXPECT_EQ(Q.value(1).toInt(), 500);
    EXPECT_EQ(Q.value(2).toInt(), 12500);
    EXPECT_EQ(Q.value(3).toInt(), 12000);
    EXPECT_EQ(Q.value(4).toString(), "VOUS AVEZ TRANSFERE DE VOTRE COMPTE 500DA AU 0770123456. MERCI");
    TJeu_Donnees &T = *Principale.Transfert;
    const int Position = T.Position_De_La_Ligne(T.Chercher_Ligne("Transfert_ID", Id));
    ASSERT_GE(Position, 0);
    const auto Cellule = [&](int Colonne) { return Principale.Modele_Transfert->index(Position, Colonne).data().toString(); };
    EXPECT_EQ(Cellule(9), "Succès");
    EXPECT_EQ(Cellule(6), "12 500 DA");
    EXPECT_EQ(Cellule(7), "12 000 DA");
}
