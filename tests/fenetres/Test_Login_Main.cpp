// Sign-in, the main window's grid, the archive of old rows and the closing question.
#include "Environnement_Test.h"

#include "app/Login_Unit.h"
#include "common/Fontions_Procedures_Unit.h"
#include "common/Parametres_Unit.h"
#include "operations/Operation_Unit.h"
#include "ui/Main_Unit.h"

#include <QApplication>
#include <QTimer>

#include <QCloseEvent>
#include <QTest>
#include <QSqlQuery>
#include <QVariant>

namespace {
// Binds the values in order to the statement's ? marks and runs it on the test base. A failure is
// reported with the SQL text. Since ASSERT_TRUE only returns from this helper, the calling test
// keeps running after it.
void Inserer(const QString &Sql, const QVariantList &Valeurs = {})
{
    QSqlQuery Q(Base_Test_BDD::Base());
    Q.prepare(Sql);
    for (const QVariant &V : Valeurs)
        Q.addBindValue(V);
    ASSERT_TRUE(Q.exec()) << Sql.toStdString();
}

} // namespace

class Fenetres : public Base_Test_BDD {
protected:
    Dossier_Programme_Temporaire Dossier;
    // Counts calls to the program-end hook set in SetUp: Question_De_Fermeture expects 0 after a
    // No and 1 after a Yes.
    int Fins = 0;
    void SetUp() override
    {
        Base_Test_BDD::SetUp();
        // The hook captures this, so TearDown empties it before the fixture is destroyed; until
        // then, ending the program only bumps Fins.
        Definir_Fin_Programme([this] { ++Fins; });
        // The post acts as server in every test here; Test_Main_Moteur also changes this global
        // and sets it back to true.
        Le_Poste_Est_Serveur = true;
    }
    void TearDown() override
    {
        // Both globals are cleared so the next test sees neither a hook into this dead fixture nor
        // a main form that was a local of this test.
        Definir_Fin_Programme({});
        Definir_Form_Principale(nullptr);
    }
};

TEST_F(Fenetres, Connexion_Table_De_Cas)
{
    Inserer("DELETE FROM user_table");
    // Four accounts: ADMIN of type 1, O'NEIL (the doubled quote is SQL for one quote), INACTIF
    // with Actif 0, and VIDE.
    Inserer("INSERT INTO user_table (Nom, UserName, Password, Type_ID, Actif) VALUES "
            "('Admin', 'ADMIN', PASSWORD('secret'), 1, 1), ('Oneil', 'O''NEIL', PASSWORD('a''b\\c'), 0, 1), "
            "('Off', 'INACTIF', PASSWORD('pw'), 0, 0), ('Vide', 'VIDE', '', 0, 1)");
    const QString Inconnu = "L'utilisateur que vous avez introduit n'existe pas!";
    const QString Mauvais = "Le mot de passe que vous avez introduit n'est pas valide!";
    const QString Desactive = "Cet utilisateur est désactivé!";
    // An empty Message means the case must sign in; otherwise it names the one message box
    // expected, after which the login window stays open.
    struct Cas { const char *Nom, *Utilisateur, *Mot; QString Message; };
    // The two INACTIF rows show that the password is judged first: a wrong one gives Mauvais, and
    // Desactive appears only with the right one. The rows with quotes, OR clauses or a backslash
    // must fail as a plain unknown name or wrong password, so the texts are matched as given.
    const Cas Table[] = {
        {"inconnu", "PERSONNE", "secret", Inconnu},
        {"mauvais mot", "ADMIN", "Secret", Mauvais},
        {"desactive", "INACTIF", "pw", Desactive},
        {"desactive, mauvais mot", "INACTIF", "non", Mauvais},
        {"injection nom", "' OR '1'='1", "x", Inconnu},
        {"injection mot", "ADMIN", "x') OR ('1'='1", Mauvais},
        {"antislash", "ADMIN\\' OR 1=1 -- ", "", Inconnu},
        {"guillemets", "O'NEIL", "a'b\\c", QString()},
        {"mot vide", "VIDE", "", QString()},
        {"admin", "ADMIN", "secret", QString()},
    };
    for (const Cas &C : Table) {
        SCOPED_TRACE(C.Nom);
        TLogin_Form Login;
        Rebrancher_Connexions_Test(); // the login window points them at the post's server
        TMain_Form Principale;
        // Main_Form is the window the sign-in shows on success. It points at this pass's local, so
        // it is cleared at the end of each pass before Principale is destroyed.
        Main_Form = &Principale;
        Login.show();
        Login.Username_Edit->setText(C.Utilisateur);
        Login.Password_Edit->setText(C.Mot);
        // Made before the click so the message boxes raised by Valider_BouttonClick are caught and
        // their texts kept in R.Textes().
        Repondeur_Scripte R;
        Login.Valider_BouttonClick();
        if (!C.Message.isEmpty()) {
            EXPECT_EQ(R.Textes(), QStringList{C.Message});
            EXPECT_TRUE(Login.isVisible());
            EXPECT_EQ(Login.Password_Edit->text(), C.Mot); // the edits keep their texts
            EXPECT_FALSE(Principale.isVisible());
        } else {
            EXPECT_TRUE(R.Textes().isEmpty()) << R.Textes().join("|").toStdString();
            EXPECT_FALSE(Login.isVisible());
            EXPECT_TRUE(Principale.isVisible());
            EXPECT_EQ(Form_Principale(), &Principale);
            // The connected name is kept in upper case, so it is compared with the typed name
            // upper-cased.
            EXPECT_EQ(UserName_Connecte, QString(C.Utilisateur).toUpper());
            EXPECT_TRUE(Login.Password_Edit->text().isEmpty()); // no clear copy once signed in
            EXPECT_EQ(Lire_Dernier_Utilisateur(), C.Utilisateur); // proposed unchanged next time
            // Only the ADMIN account gets the user list and the settings button.
            EXPECT_EQ(Principale.User_List_Button->isVisible(), QString(C.Utilisateur) == "ADMIN");
            EXPECT_EQ(Principale.Parametres_Button->isVisibleTo(&Principale), QString(C.Utilisateur) == "ADMIN");
        }
        Main_Form = nullptr;
    }
    // The user-name edit keeps upper case only.
    TLogin_Form Login;
    Rebrancher_Connexions_Test();
    Login.Username_Edit->setFocus();
    // Cleared first so only the typed letters are compared. keyClicks sends real key events, which
    // lets the edit's upper-case rule act on each letter.
    Login.Username_Edit->clear();
    QTest::keyClicks(Login.Username_Edit, "admin");
    EXPECT_EQ(Login.Username_Edit->text(), "ADMIN");
}

TEST_F(Fenetres, Grille_Textes_Et_Couleurs_Des_Status)
{
    // Emptied so that RecordCount below counts only the twelve rows made here.
    Inserer("DELETE FROM transfert_table");
    // The client whose number every row uses, so each row's Nom_Calcule resolves to ALI.
    Inserer("INSERT INTO client_table (Nom, Numero_Tel) VALUES ('ALI', '0770000001')");
    struct Cas { int Status; const char *Texte; unsigned Fond; bool Blanc; };
    // Fond packs a colour with red in the low byte, as the QColor built below reads it: 0xF48039
    // gives red 0x39, green 0x80, blue 0xF4. A zero Fond means the cell has no background; Blanc
    // asks for white text.
    const Cas Table[] = {{0, "En attente", 0x97E2FF, false}, {1, "En cours..", 0xF48039, true}, {2, "Succès", 0x40FF00, false},
                         {3, "Échec", 0x3001E7, true},      {4, "Réception", 0xFC589D, true}, {5, "Manque", 0x0046FC, true},
                         {6, "Annulation", 0x3001E7, true}, {7, "Wait..", 0, false},           {9, "", 0, false},
                         {21, "Succès", 0, false},          {22, "Attente SMS", 0x0080FF, true},
                         {23, "À vérifier", 0xA0A000, true}};
    // Ids rise from 5000, so the last of the twelve rows, 5011, is the newest and must come first
    // in the grid.
    int Id = 5000;
    for (const Cas &C : Table)
        Inserer("INSERT INTO transfert_table (Transfert_ID, Status, Correspondant_Num, Mode_ID, Date, Heure, Operateur_ID) "
                "VALUES (?, ?, '0770000001', 1, CURDATE(), '10:00:00', 7)", {Id++, C.Status});
    TMain_Form Principale;
    Principale.Commencer();
    ASSERT_EQ(Principale.Transfert->RecordCount(), int(std::size(Table)));
    const auto *Modele = Principale.Modele_Transfert;
    const int Col_Status = 9;
    for (const Cas &C : Table) {
        SCOPED_TRACE(C.Status);
        // Each status appears once, so the search finds its one stored row. Position_De_La_Ligne
        // then maps that row to its grid row, which the newest-first order makes differ.
        const int Ligne = Principale.Transfert->Chercher_Ligne("Status", C.Status);
        const int Position = Principale.Transfert->Position_De_La_Ligne(Ligne);
        const QModelIndex I = Modele->index(Position, Col_Status);
        EXPECT_EQ(Modele->data(I).toString(), QString::fromUtf8(C.Texte));
        const QVariant Fond = Modele->data(I, Qt::BackgroundRole);
        if (C.Fond) {
            const QColor Attendu(int(C.Fond & 0xFF), int((C.Fond >> 8) & 0xFF), int((C.Fond >> 16) & 0xFF));
            EXPECT_EQ(Fond.value<QBrush>().color(), Attendu);
            if (C.Blanc)
                EXPECT_EQ(Modele->data(I, Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::white));
        } else {
            // With no colour expected, the cell may give no background data at all, or a brush
            // without a valid colour.
            EXPECT_FALSE(Fond.isValid() && Fond.value<QBrush>().color().isValid());
        }
        EXPECT_EQ(Principale.Transfert->Texte(Ligne, "Nom_Calcule"), "ALI");
        // Operateur_ID 7 of every row gives this operator text.
        EXPECT_EQ(Principale.Transfert->Texte(Ligne, "Operateur_Calcule"), "Djezzy");
    }
    // Newest first.
    EXPECT_EQ(Principale.Transfert->Texte(Principale.Transfert->Ligne_A_La_Position(0), "Transfert_ID"), QString::number(Id - 1));
    // A picture of the window for review, beside the test programs.
    Principale.resize(1366, 700);
    Principale.show();
    // The picture is written next to the test executable; a failed save fails the test.
    EXPECT_TRUE(Principale.grab().save(QCoreApplication::applicationDirPath() + "/Main_Form.png"));
}

TEST_F(Fenetres, Champs_Calcules)
{
    Inserer("DELETE FROM transfert_table");
    // Row 1 has operator 8 and mode 111, which leave the name as Vide! and the operator empty. Row
    // 2 lacks a new credit. Row 3 spent 700 for an amount of 500. Row 4 carries bonuses.
    Inserer("INSERT INTO transfert_table (Transfert_ID, Mode_ID, Correspondant_Num, Montant_Transfert, Ancien_Credit, Nouveau_Credit, "
            "Ancien_Bonus, Nouveau_Bonus, Status, Date, Choix, Operateur_ID) VALUES "
            "(1, 111, '0660000001', 100, 1000, 900, NULL, NULL, 2, CURDATE(), '', 8),"
            "(2, 1, '0660000002', 100, 1000, NULL, NULL, NULL, 2, CURDATE(), '', 6),"
            "(3, 1, '0550000003', 500, 1000, 300, NULL, NULL, 2, CURDATE(), 'SABBAQLI 500', 5),"
            "(4, 7, '0770000004', 100, 1000, 900, 10.4, 20.6, 4, CURDATE(), '', 7)");
    TMain_Form Principale;
    Principale.Commencer();
    TJeu_Donnees &T = *Principale.Transfert;
    const auto L = [&](int Id) { return T.Chercher_Ligne("Transfert_ID", Id); };
    EXPECT_EQ(T.Texte(L(1), "Nom_Calcule"), "Vide!");
    EXPECT_EQ(T.Texte(L(2), "Nom_Calcule"), "PASSAGER");
    EXPECT_EQ(T.Texte(L(4), "Nom_Calcule"), "Vide!");
    EXPECT_EQ(T.Texte(L(1), "Operateur_Calcule"), "");
    // Row 1: |1000 - 900| = 100, its null bonuses counting as nothing.
    EXPECT_DOUBLE_EQ(T.Valeur(L(1), "Difference_Credit").toDouble(), 100);
    EXPECT_TRUE(T.Valeur(L(2), "Difference_Credit").isNull()); // one credit only: empty
    EXPECT_DOUBLE_EQ(T.Valeur(L(4), "Difference_Credit").toDouble(), 89); // |1000-900+10-21|
    // Row 3's difference, 1000 - 300 = 700, is shown with the DA suffix.
    EXPECT_EQ(T.Texte_Affiche(L(3), "Difference_Credit"), "700 DA");
    // The credit advance that cost more than its amount: only its "Différence" cell.
    const QModelIndex Diff = Principale.Modele_Transfert->index(T.Position_De_La_Ligne(L(3)), 8);
    // 700 exceeds the amount of 500, so column 8 turns orange. The status cell keeps the success
    // green (0, 255, 64), which is the 0x40FF00 of the status table read red-first.
    EXPECT_EQ(Principale.Modele_Transfert->data(Diff, Qt::BackgroundRole).value<QBrush>().color(), QColor(252, 70, 0));
    const QModelIndex Status = Principale.Modele_Transfert->index(T.Position_De_La_Ligne(L(3)), 9);
    EXPECT_EQ(Principale.Modele_Transfert->data(Status, Qt::BackgroundRole).value<QBrush>().color(), QColor(0, 255, 64));
}

TEST_F(Fenetres, Archive_Deux_Fois_Sans_Perte_Ni_Doublon)
{
    Inserer("DELETE FROM transfert_table");
    Inserer("DELETE FROM transfert_archive_table");
    // Row 1 is four days old, row 2 three days, row 3 is from today, and row 4 is ten days old and
    // already in the archive. The expected result keeps row 2, so a row exactly three days old is
    // not archived.
    Inserer("INSERT INTO transfert_table (Transfert_ID, Date, Status) VALUES (1, CURDATE() - INTERVAL 4 DAY, 2), "
            "(2, CURDATE() - INTERVAL 3 DAY, 2), (3, CURDATE(), 2), (4, CURDATE() - INTERVAL 10 DAY, 3)");
    // A copy that an earlier run made without its delete.
    Inserer("INSERT INTO transfert_archive_table SELECT * FROM transfert_table WHERE Transfert_ID = 4");
    TMain_Form Principale;
    // Run twice: the second run must find nothing to move, and row 4's earlier copy must not be
    // doubled, which GROUP_CONCAT would show as 1,4,4.
    Principale.Archiver_Operations_Anciennes();
    Principale.Archiver_Operations_Anciennes();
    QSqlQuery Q(Base());
    ASSERT_TRUE(Q.exec("SELECT GROUP_CONCAT(Transfert_ID ORDER BY Transfert_ID) FROM transfert_table") && Q.next());
    EXPECT_EQ(Q.value(0).toString(), "2,3");
    ASSERT_TRUE(Q.exec("SELECT GROUP_CONCAT(Transfert_ID ORDER BY Transfert_ID) FROM transfert_archive_table") && Q.next());
    EXPECT_EQ(Q.value(0).toString(), "1,4");
}

TEST_F(Fenetres, Question_De_Fermeture)
{
    TMain_Form Principale;
    int Arrets_Serveur = 0;
    // Replaced by a counter so closing the window stops no real server.
    Principale.Arreter_Serveur_Local = [&] { ++Arrets_Serveur; };
    Principale.show();
    {
        Repondeur_Scripte R({Reponse_Dialogue::Non});
        // close() reports false because the No keeps the window open.
        EXPECT_FALSE(Principale.close());
        EXPECT_EQ(Arrets_Serveur, 0);
        EXPECT_EQ(R.Textes(), QStringList{"Voulez vous vraiment quitter le logiciel ?"});
        EXPECT_FALSE(Principale.Fermeture_Demandee);
        EXPECT_EQ(Fins, 0);
        EXPECT_TRUE(Principale.isVisible());
    }
    Repondeur_Scripte R({Reponse_Dialogue::Oui});
    Principale.close();
    EXPECT_TRUE(Principale.Fermeture_Demandee);
    EXPECT_EQ(Fins, 1);
    EXPECT_EQ(Arrets_Serveur, 1);
}

TEST_F(Fenetres, Touches_Ouvrent_La_Fenetre_Operation)
{
    TMain_Form Principale;
    Principale.Commencer();
    Principale.show();
    Principale.activateWindow();
    QApplication::setActiveWindow(&Principale);
    TOperation_Form Operation;
    // Operation_Form points at this local and is cleared at the end, so no later test reaches it.
    Operation_Form = &Operation;
    QStringList Numeros;
    // Whenever the operation window is open, note what it shows and close it.
    QTimer Fermeture;
    // The modal window runs its own loop and blocks the click and key calls. A 5 ms timer
    // therefore does the closing from inside that loop, recording Texte_Numero first.
    Fermeture.setInterval(5);
    QObject::connect(&Fermeture, &QTimer::timeout, [&] {
        if (QApplication::activeModalWidget() == &Operation) {
            Numeros << Operation.Texte_Numero;
            Operation.reject();
        }
    });
    Fermeture.start();
    Principale.Operation_Button->click();
    QTest::keyClick(Principale.Transf_DBGrid, Qt::Key_0);
    // Waits up to Attente_Max_Ms for both openings: the button gives an empty number, and the 0
    // key a number starting with the typed 0.
    QTRY_COMPARE_WITH_TIMEOUT(Numeros.size(), 2, Attente_Max_Ms);
    EXPECT_EQ(Numeros, (QStringList{"", "0_ __ __ __ __"}));
    QTest::keyClick(Principale.Transf_DBGrid, Qt::Key_Return);
    EXPECT_EQ(Principale.Compteur_Touche_Entree, 1);

    // Two keys read before the window opens: it opens once, as the first asked, and its
    // loop is never entered again from inside.
    static QStringList Messages;
    // Static because the handler lambda must not capture anything to convert to QtMessageHandler,
    // a plain function pointer. Clearing drops the messages of an earlier run.
    Messages.clear();
    const QtMessageHandler Ancien =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &M) { Messages << M; });
    Numeros.clear();
    bool Fin = false;
    QCoreApplication::processEvents(); // the Return above is over
    QKeyEvent Plus(QEvent::KeyPress, Qt::Key_Plus, Qt::NoModifier, QStringLiteral("+"));
    QKeyEvent Zero(QEvent::KeyPress, Qt::Key_0, Qt::NoModifier, QStringLiteral("0"));
    // sendEvent delivers both keys at once, before any event-loop turn; the queued lambda sets Fin
    // only once the loop runs again.
    QApplication::sendEvent(Principale.Transf_DBGrid, &Plus);
    QApplication::sendEvent(Principale.Transf_DBGrid, &Zero);
    QMetaObject::invokeMethod(&Principale, [&] { Fin = true; }, Qt::QueuedConnection);
    const bool Fini = QTest::qWaitFor([&] { return Fin && !Operation.isVisible(); }, Attente_Max_Ms);
    // The old handler goes back before ASSERT_TRUE, which would otherwise leave this one installed
    // when it returns from the test.
    qInstallMessageHandler(Ancien);
    ASSERT_TRUE(Fini);
    // Only the + window opened, with an empty number, and no Qt message mentioned Recursive.
    EXPECT_EQ(Numeros, QStringList{""});
    EXPECT_TRUE(Messages.filter(QStringLiteral("Recursive")).isEmpty()) << Messages.join(u'\n').toStdString();
    Operation_Form = nullptr;
}
