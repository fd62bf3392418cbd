// A clerk's top-up from the keyboard to the recorded outcome: the main window's key opens
// the operation window, the clerk types a Djezzy number, an amount and the mode, sends;
// the simulated Djezzy phone plays a successful top-up; the grid and the Djezzy panel
// show the outcome.
#include "djezzy/Banc_Djezzy.h"

#include "operations/Operation_Unit.h"

#include <QApplication>
#include <QTimer>

namespace {
const QString Menu = QStringLiteral("Vous allez transferer %1DA au numero %2\\n1 pour confirmer\\n2 pour annuler");
const QString Reussi = QStringLiteral("Vous avez transfere de votre compte 1000DA au 0770123456. Merci");

void Taper(const QString &Texte)
{
    for (const QChar C : Texte)
        QTest::keyClick(QApplication::focusWidget(), C.toLatin1());
}
} // namespace

class Caisse : public Banc_Djezzy {};

TEST_F(Caisse, Recharge_Djezzy_Du_Clavier_A_La_Grille)
{
    Scenario(Solde(12000, 200)
             + QStringLiteral("sur AT+CUSD=1,\"*760*0770123456*1000*38162#\",15\nune-fois\nrepondre OK\ncusd 1 15 ")
             + Menu.arg(1000).arg(Numero)
             + QStringLiteral("\nsur AT+CUSD=1,\"1\",15\nune-fois\nrepondre OK\ncusd 0 15 ") + Reussi + u'\n'
             + Solde(11000, 200));
    Montrer_Fenetre_Principale(700);
    TOperation_Form Operation;
    Operation_Form = &Operation;
    Repondeur_Scripte Reponses({Reponse_Dialogue::Oui}); // "Nouveau numéro!": yes

    // The clerk's hands, once the operation window has the focus (its activation, not a
    // delay, says when): keys typed before would reach the main window instead.
    bool Saisi = false;
    QObject::connect(qApp, &QApplication::focusChanged, &Operation, [&](QWidget *, QWidget *Nouveau) {
        if (Saisi || !Nouveau || Nouveau->window() != &Operation)
            return;
        Saisi = true;
        // Typed once this focus change is over.
        QMetaObject::invokeMethod(&Operation, [&] {
            Taper(QStringLiteral("0770123456"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); // to the modes: the first is the transfer
            Taper(QStringLiteral("1000"));
            // A picture of the window as the clerk sends, for review.
            Operation.grab().save(QCoreApplication::applicationDirPath() + "/Operation_Form.png");
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        }, Qt::QueuedConnection);
    });
    QTest::keyClick(Fenetre->Transf_DBGrid, Qt::Key_Plus, Qt::NoModifier);
    ASSERT_TRUE(Attendre([&] { return Saisi && !Operation.isVisible(); }, Attente_Max_Ms));
    EXPECT_TRUE(Operation.Operation_Confirmee);
    ASSERT_TRUE(Attendre_Ligne_Au_Repos()) << Modems[Op]->Commandes_Recues().join(" | ").toStdString();

    // The grid: the day's row, "Succès", its balances.
    const int Id = M->Dernier_Transfert_ID;
    TJeu_Donnees &T = *Fenetre->Transfert;
    const int Ligne = T.Chercher_Ligne("Transfert_ID", Id);
    ASSERT_GE(Ligne, 0);
    ASSERT_GE(T.Position_De_La_Ligne(Ligne), 0) << "the row is in today's view";
    const int Position = T.Position_De_La_Ligne(Ligne);
    const auto Cellule = [&](int Colonne) { return Fenetre->Modele_Transfert->index(Position, Colonne).data().toString(); };
    EXPECT_EQ(Cellule(9), "Succès");
    EXPECT_EQ(Cellule(3), Numero);
    EXPECT_EQ(Cellule(6), "12 000 DA");
    EXPECT_EQ(Cellule(7), "11 000 DA");
    EXPECT_EQ(Ligne_Stockee(Id).value("Status").toInt(), Status_Succes);
    // The Djezzy panel: the new balance and the signal.
    EXPECT_EQ(Fenetre->Credit_Djezzy_Label->text(), QStringLiteral("Crédit: 11 000 DA"));
    int Barres = 0;
    for (QWidget *B : Fenetre->Panneau_Djezzy.Barres)
        Barres += B->palette().color(QPalette::Window) == QColor(0, 191, 48);
    EXPECT_GT(Barres, 0);
    Fenetre->grab().save(QCoreApplication::applicationDirPath() + "/Main_Form_Apres_Recharge.png");
    Operation_Form = nullptr;
    Execution_Form = nullptr;
}

TEST_F(Caisse, Relance_D_Une_Recharge_Echouee_Jusqu_Au_Succes)
{
    // A failed top-up of the morning, relaunched from the row menu.
    Executer_SQL(QStringLiteral("INSERT INTO transfert_table (Transfert_ID, Operateur_ID, Mode_ID, Correspondant_Num, Status, "
                                "Montant_Transfert, Supplement, Reponse, Choix, Date, Heure, User_ID) "
                                "VALUES (4500, 7, 1, ?, 3, 1000, 20, 0, 'TRANSFERT', CURDATE(), '08:00:00', 3)"),
                 {Numero});
    Scenario(Solde(12000, 200)
             + QStringLiteral("sur AT+CUSD=1,\"*760*0770123456*1000*38162#\",15\nune-fois\nrepondre OK\ncusd 1 15 ")
             + Menu.arg(1000).arg(Numero)
             + QStringLiteral("\nsur AT+CUSD=1,\"1\",15\nune-fois\nrepondre OK\ncusd 0 15 ") + Reussi + u'\n'
             + Solde(11000, 200));
    Seil_Alerte = 0;
    Le_Poste_Est_Serveur = true;
    Execution_Form = M.get();
    M->Com_Djezzy = Op;
    Fenetre->Relier_Moteur();
    Fenetre->Commencer();
    TJeu_Donnees &T = *Fenetre->Transfert;
    ASSERT_TRUE(T.Aller_A_La_Ligne(T.Chercher_Ligne("Transfert_ID", 4500)));
    Fenetre->Charger_Donnees_PoPup();
    Fenetre->Global_PopupMenuPopup();
    ASSERT_TRUE(Fenetre->Relancer_Global_Bouton->isEnabled());
    Repondeur_Scripte Reponses({Reponse_Dialogue::Oui});
    Fenetre->Relancer_Global_Bouton->trigger();
    EXPECT_EQ(Reponses.Textes(), QStringList{"Voulez vous vraiment relancer cette opération ?"});
    ASSERT_TRUE(Attendre_Ligne_Au_Repos()) << Modems[Op]->Commandes_Recues().join(" | ").toStdString();

    // The old row is gone; the new one went through the phone and succeeded.
    EXPECT_TRUE(Ligne_Stockee(4500).isEmpty());
    EXPECT_LT(T.Chercher_Ligne("Transfert_ID", 4500), 0);
    const int Id = M->Dernier_Transfert_ID;
    ASSERT_GT(Id, 4500);
    EXPECT_EQ(Ligne_Stockee(Id).value("Status").toInt(), Status_Succes);
    EXPECT_EQ(Ligne_Stockee(Id).value("Supplement").toInt(), 20);
    const int Ligne = T.Chercher_Ligne("Transfert_ID", Id);
    ASSERT_GE(Ligne, 0);
    EXPECT_EQ(T.Texte(Ligne, "Status_Calcule"), "Succès");
    Execution_Form = nullptr;
}
