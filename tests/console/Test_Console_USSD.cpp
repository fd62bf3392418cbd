// The USSD console on simulated phones through real serial ports and the real engine:
// codes and AT commands typed by hand with their replies decoded, the line held from the
// engine meanwhile and given back on closing, and the refusals (not an administrator, a
// busy line, no line chosen).
#include "moteur/Banc_Moteur.h"

#include "operations/USSD_Unit.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

class Console_USSD : public Banc_Moteur {
protected:
    std::unique_ptr<TExecution_Form> M;
    std::unique_ptr<TUSSD_Form> F;

    void SetUp() override
    {
        Banc_Moteur::SetUp();
        Executer_SQL(QStringLiteral("DELETE FROM User_Table"));
        Executer_SQL(QStringLiteral("INSERT INTO User_Table (User_Id, Nom, UserName, Password, Type_ID, Actif) VALUES "
                                    "(1, 'ADMINISTRATEUR', 'ADMIN', PASSWORD('a'), 1, 1), "
                                    "(2, 'CAISSIER', 'CAISSE', PASSWORD('c'), 0, 1)"));
        User_ID_Connecte = 1;
        M = std::make_unique<TExecution_Form>();
        for (int Op : Operateurs_Lignes)
            M->Port_Ligne(Op)->Set_ComNumber(Op);
        Charger_Liste();
        M->Definir_Liste_Transferts(&Liste);
        F = std::make_unique<TUSSD_Form>(M.get());
    }
    void TearDown() override
    {
        F.reset();
        M.reset();
        Banc_Moteur::TearDown();
    }

    static bool Attendre(const std::function<bool()> &C) { return QTest::qWaitFor(C, Attente_Max_Ms); }
    void Taper_Et_Envoyer(const QString &Texte)
    {
        F->Command_Edit->setText(Texte);
        QTest::keyClick(F->Command_Edit, Qt::Key_Return); // the default button
    }
    QString Memo() const { return F->Memo->toPlainText(); }
};

TEST(Console_USSD_Saisie, Code_Complete_Et_Nature_De_La_Saisie)
{
    const QList<std::pair<QString, QString>> Codes{
        {"", "*#"}, {"100", "*100#"}, {"*100", "*100#"}, {"100#", "*100#"}, {"*100#", "*100#"}};
    for (const auto &[Tape, Complet] : Codes)
        EXPECT_EQ(TUSSD_Form::Completer_Code(Tape), Complet) << Tape.toStdString();
    const QList<std::pair<QString, bool>> Natures{
        {"*100#", true}, {"1", true}, {"0661234567", true}, {"AT+CSQ", false}, {"*100", false}, {"1a", false}};
    for (const auto &[Tape, USSD] : Natures)
        EXPECT_EQ(TUSSD_Form::Est_Requete_USSD(Tape), USSD) << Tape.toStdString();
}

TEST_F(Console_USSD, Session_Ligne_Tenue_Puis_Rendue)
{
    Scenario(Operateur_Djezzy, QStringLiteral("fabricant NOKIA\n"
                                              "sur AT+CUSD=1,\"*100#\",15\nrepondre OK\npause 30\n"
                                              "cusd 0 72 Votre solde est 500 DA\n"
                                              "sur AT+CUSD=1,\"*123#\",15\nrepondre OK\ncusd 1 15 1:Oui 2:Non\n"));
    F->show();
    ASSERT_TRUE(F->isVisible());
    EXPECT_EQ(F->Command_Edit->text(), "*#");
    F->Djezzy_Radio->click();
    ASSERT_EQ(F->Ligne_Empruntee(), Operateur_Djezzy);
    ASSERT_TRUE(M->Ligne_Tenue(Operateur_Djezzy));

    // A code completed by "*#", its UCS2 reply decoded.
    F->Command_Edit->setText("100");
    F->Button1->click();
    EXPECT_EQ(F->Command_Edit->text(), "*100#");
    QTest::keyClick(F->Command_Edit, Qt::Key_Return);
    EXPECT_TRUE(F->Command_Edit->text().isEmpty());
    ASSERT_TRUE(Attendre([&] { return Memo().contains("VOTRE SOLDE EST 500 DA"); })) << Memo().toStdString();
    EXPECT_FALSE(Memo().contains("+CUSD")) << "shown decoded";
    EXPECT_FALSE(Memo().contains("0056")) << "shown decoded";

    // What could break out of the command never reaches the port.
    Taper_Et_Envoyer(QStringLiteral("*1\"23#\x1A"));
    ASSERT_TRUE(Attendre([&] { return Memo().contains("1:OUI 2:NON"); })) << Memo().toStdString();

    // AT commands: an information answer, and one that ends with the modem's OK.
    Taper_Et_Envoyer("AT+CSQ");
    ASSERT_TRUE(Attendre([&] { return Memo().contains("+CSQ: 20,99"); })) << Memo().toStdString();
    Taper_Et_Envoyer("AT+CGMI\r\nAT+CMGS=\"600\"");
    ASSERT_TRUE(Attendre([&] { return Memo().contains("NOKIA"); })) << Memo().toStdString();

    // The engine writes nothing on the held line: its request waits.
    M->Inserer_Requette_PING(Operateur_Djezzy);
    M->Envoyer_La_Requette(Operateur_Djezzy);
    QTest::qWait(100);
    EXPECT_EQ(Modems[Operateur_Djezzy]->Commandes_Recues(),
              (QStringList{"AT+CUSD=1,\"*100#\",15", "AT+CUSD=1,\"*123#\",15", "AT+CSQ", "AT+CGMI"}));

    F->resize(1366, 768);
    EXPECT_TRUE(F->grab().save(QCoreApplication::applicationDirPath() + "/USSD_Form.png"));

    // Closing gives the line back: the engine's request goes out.
    Modems[Operateur_Djezzy]->Effacer_Commandes();
    F->close();
    EXPECT_EQ(F->Ligne_Empruntee(), 0);
    EXPECT_FALSE(M->Ligne_Tenue(Operateur_Djezzy));
    EXPECT_TRUE(Attendre([&] { return Modems[Operateur_Djezzy]->Commandes_Recues().contains("AT+CSQ"); }));
}

// Each opening offers "*#" with the caret after "*": what the clerk types goes inside it.
TEST_F(Console_USSD, Curseur_Apres_L_Etoile_A_Chaque_Ouverture)
{
    for (int Ouverture = 1; Ouverture <= 2; ++Ouverture) {
        SCOPED_TRACE(testing::Message() << "opening " << Ouverture);
        F->show();
        QApplication::processEvents();
        EXPECT_EQ(F->Command_Edit->text(), "*#");
        EXPECT_EQ(F->Command_Edit->cursorPosition(), 1);
        EXPECT_FALSE(F->Command_Edit->hasSelectedText());
        QTest::keyClicks(F->Command_Edit, "100");
        EXPECT_EQ(F->Command_Edit->text(), "*100#");
        F->close();
        QApplication::processEvents();
    }
}

// Another line chosen: the first one goes back to the engine, the new one is held.
TEST_F(Console_USSD, Changer_De_Ligne)
{
    F->show();
    F->Djezzy_Radio->click();
    F->Ooredoo_Radio->click();
    EXPECT_EQ(F->Ligne_Empruntee(), Operateur_Ooredoo);
    EXPECT_FALSE(M->Ligne_Tenue(Operateur_Djezzy));
    EXPECT_TRUE(M->Ligne_Tenue(Operateur_Ooredoo));
    Taper_Et_Envoyer("AT+CBC");
    EXPECT_TRUE(Attendre([&] { return Memo().contains("+CBC:"); })) << Memo().toStdString();
    EXPECT_TRUE(Modems[Operateur_Djezzy]->Commandes_Recues().isEmpty());
    F.reset();
    EXPECT_FALSE(M->Ligne_Tenue(Operateur_Ooredoo)) << "given back when the console goes";
}

TEST_F(Console_USSD, Refus)
{
    // A cashier does not get the console.
    User_ID_Connecte = 2;
    {
        Repondeur_Scripte R;
        F->show();
        EXPECT_FALSE(F->isVisible());
        EXPECT_EQ(R.Textes(), QStringList{"La console USSD est réservée aux administrateurs!"});
    }
    User_ID_Connecte = 1;
    F->show();
    ASSERT_TRUE(F->isVisible());
    // No line chosen yet.
    {
        Repondeur_Scripte R;
        Taper_Et_Envoyer("*100#");
        EXPECT_EQ(R.Textes(), QStringList{"Il faut choisir un opérateur!"});
        EXPECT_TRUE(F->Command_Edit->text().isEmpty());
    }
    // A line at work is not lent: nothing is held, nothing written.
    M->Ligne(Operateur_Djezzy).Ligne_Occupee = true;
    M->Ligne(Operateur_Djezzy).Etat_Ligne = Etat_Operation_Envoyee;
    {
        Repondeur_Scripte R;
        F->Djezzy_Radio->click();
        EXPECT_EQ(R.Textes(), QStringList{"La ligne \"Djezzy\" est occupée par une opération, réessayez dans un instant!"});
    }
    EXPECT_EQ(F->Ligne_Empruntee(), 0);
    EXPECT_FALSE(F->Djezzy_Radio->isChecked());
    EXPECT_FALSE(M->Ligne_Tenue(Operateur_Djezzy));
    {
        Repondeur_Scripte R;
        Taper_Et_Envoyer("AT+CSQ");
        EXPECT_EQ(R.Textes(), QStringList{"Il faut choisir un opérateur!"});
    }
    QTest::qWait(50);
    EXPECT_TRUE(Modems[Operateur_Djezzy]->Commandes_Recues().isEmpty());
}
