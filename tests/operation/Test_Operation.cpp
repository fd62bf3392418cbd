// The operation window: the chain of checks from typed input to the engine's call, the
// masked number field, keys, client search, number list and popup.
#include "Environnement_Test.h"
#include "SQL_Test.h"
#include "Reglages_Vente.h"
#include "common/Affichage_Texte.h"

#include "app/Login_Unit.h"
#include "common/Fontions_Procedures_Unit.h"
#include "common/Parametres_Unit.h"
#include "data/Connexions_Unit.h"
#include "data/Jeu_Donnees.h"
#include "engine/Execution_Unit.h"
#include "operations/Numero_Unit.h"
#include "operations/Operation_Unit.h"
#include "tools/modemsim/Simulateur_Modem.h"
#include "ui/Main_Unit.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QVariant>
#include <optional>

namespace {

// One call the window made to Ajouter_Operation, with its fields in the callback's argument order.
// The defaulted == lets EXPECT_EQ compare a whole call against a table's expected one.
struct Appel {
    int Operateur_ID, Mode_ID, User_ID;
    QString Nom, Numero;
    int Montant, Supplement, Reponse;
    QString Choix;
    bool operator==(const Appel &) const = default;
};

// Lets gtest print an Appel in failure messages as a tuple with quoted strings, so a wrong field
// shows which one it was.
std::ostream &operator<<(std::ostream &Flux, const Appel &A)
{
    return Flux << "(" << A.Operateur_ID << ", " << A.Mode_ID << ", " << A.User_ID << ", \"" << A.Nom.toStdString()
                << "\", \"" << A.Numero.toStdString() << "\", " << A.Montant << ", " << A.Supplement << ", "
                << A.Reponse << ", \"" << A.Choix.toStdString() << "\")";
}

// What the clerk was asked: "title|text" for the large confirmation, the text otherwise.
QStringList Questions(const Repondeur_Scripte &R)
{
    QStringList L;
    for (const Demande_Dialogue &D : R.Demandes())
        L << (D.Genre == Genre_Dialogue::Confirmation_Large ? D.Titre + u'|' + D.Texte : D.Texte);
    return L;
}

// Keys go where the focus is, as the clerk's keyboard does.
QWidget *Focus()
{
    QWidget *W = QApplication::focusWidget();
    // A missing focus is reported as a test failure, but null is still returned, so Taper and
    // Touche skip the key instead of crashing.
    EXPECT_NE(W, nullptr) << "no window has the focus";
    return W;
}

// One key click per character, sent as its Latin-1 code. The focus is looked up again before every
// key, so the keys follow any focus move the window makes in the middle of the text.
void Taper(const QString &Texte)
{
    for (const QChar C : Texte)
        if (QWidget *W = Focus())
            QTest::keyClick(W, C.toLatin1());
}

// One key with optional modifiers, sent to the widget that holds the focus.
void Touche(Qt::Key K, Qt::KeyboardModifiers M = Qt::NoModifier)
{
    if (QWidget *W = Focus())
        QTest::keyClick(W, K, M);
}

// The texts the window shows. Those with '|' are large confirmations in the "title|text" form that
// Questions builds; the others are compared by their text only.
const QString Nouveau = QStringLiteral("Nouveau numéro!|Vous n'avez jamais utilisé ce numéro voulez vous continuer ?");
const QString Deja_Passe = QStringLiteral("Ce numéro est déja passé!|voulez vous continuer ?");
const QString Existe_Pas = QStringLiteral("Ce numéro n'existe pas!");
const QString Introduire = QStringLiteral("Veuillez introduire un numéro!");
const QString Nul = QStringLiteral("Montant nul!");
const QString Maximum = QStringLiteral("Le montant est supérieur au montant maximum autorisé!");
const QString Alerte_500 = QStringLiteral("Montant>500DA|Voulez vous vraiment continuer?");
const QString Aujourdhui =
    QStringLiteral("Vous avez déja envoyé du crédit à ce numéro aujourd'hui voulez vous vraiment continuer?");
// The message for an operator line that has no port, with the operator's display name quoted.
QString Debranche(const char *Nom) { return QStringLiteral("L'équipement de \"%1\" n'est pas branché!").arg(Nom); }

} // namespace

// Appels collects every call handed to the engine by a recorder window. Ports maps operator IDs 5,
// 6, 7 and 9 to COM numbers 3 to 6, and a 0 stands for a line with no port.
class Operation : public Base_Test_BDD {
protected:
    Dossier_Programme_Temporaire Dossier;
    QList<Appel> Appels;
    QHash<int, int> Ports{{5, 3}, {6, 4}, {7, 5}, {9, 6}};

    // Each test starts with empty transfer, archive, client and fee tables, then two fee bands: 1
    // to 999 pays 10 and 1000 to 1000000 pays 20. So 500 gets a fee of 10 and 1500 gets 20.
    void SetUp() override
    {
        Base_Test_BDD::SetUp();
        Reglages_De_Vente();
        Executer("DELETE FROM transfert_table");
        Executer("DELETE FROM transfert_archive_table");
        Executer("DELETE FROM client_table");
        Executer("DELETE FROM supplement_table");
        Executer("INSERT INTO supplement_table (Montant_Du, Montant_Au, Montant) VALUES (1, 999, 10), (1000, 1000000, 20)");
    }

    // A window wired to a recorder in place of the engine (or to the engine itself),
    // shown and active.
    std::unique_ptr<TOperation_Form> Ouvrir(const QString &Texte_Numero = QString(), bool Moteur_Reel = false)
    {
        auto F = std::make_unique<TOperation_Form>();
        // By default, both the engine call and the port lookup are replaced by lambdas that read
        // and write this fixture. With Moteur_Reel the window keeps its own wiring to the engine.
        if (!Moteur_Reel)
            F->Ajouter_Operation = [this](int O, int M, int U, const QString &N, const QString &Num, int Mt, int S, int R,
                                      const QString &C) { Appels << Appel{O, M, U, N, Num, Mt, S, R, C}; };
        if (!Moteur_Reel)
            F->Port_Ligne = [this](int O) { return Ports.value(O); };
        // The preset number is set before show(), so the window places it into the masked field
        // while it opens.
        F->Texte_Numero = Texte_Numero;
        F->show();
        F->activateWindow();
        // Waiting for activation matters because every key is sent to the focused widget; without
        // an active window, Focus() would find nothing.
        EXPECT_TRUE(QTest::qWaitForWindowActive(F.get()));
        return F;
    }

    // Seeds a history row with mode 1 and operator 7. Jour is spliced into the SQL as written, so
    // callers pass expressions such as "CURDATE() - INTERVAL 2 DAY". Archive writes to the archive
    // table instead.
    static void Transfert(int Id, const QString &Numero, int Status, const QString &Jour, bool Archive = false)
    {
        Executer(QStringLiteral("INSERT INTO %1 (Transfert_ID, Correspondant_Num, Status, Date, Mode_ID, Operateur_ID) "
                                "VALUES (?, ?, ?, %2, 1, 7)")
                     .arg(Archive ? "transfert_archive_table" : "transfert_table", Jour),
                 {Id, Numero, Status});
    }
};

// Each case: what the clerk types, the settings and rows, the dialogs and their answers,
// and the engine's call that results (none when the chain stops).
TEST_F(Operation, Chaine_Des_Verifications)
{
    // The typed number's history. Connu is a status 3 row from two days ago. Inconnu is no row.
    // Archive is a status 2 row from nine days ago, in the archive table. Reussi_Aujourdhui is a
    // status 2 row today. Status 3 rows are failures until confirmed.
    enum class Passe { Connu, Inconnu, Archive, Reussi_Aujourdhui };
    struct Cas {
        const char *Nom;
        QString Numero;            // keys typed in the number field
        int Mode = 0;              // row of the mode list
        QString Montant;           // keys typed from the mode list; null: the default amount
        Passe Base = Passe::Connu;
        bool Notif = false;
        int Max = 0, Alerte = 0;
        bool Serveur = true;
        int Sans_Port = 0;         // operator whose line has no COM number
        // Reponses answers the dialogs in order; Dialogues is every dialog expected, in order.
        QList<Reponse_Dialogue> Reponses;
        QStringList Dialogues;
        std::optional<Appel> Attendu;
    };
    using R = Reponse_Dialogue;
    // Each Appel is (operator, mode, user, name, number, amount, fee, reply, choice text). Fees
    // come from SetUp's bands: 500 gets 10, while 1000 and 10000 get 20. In offer rows the amount
    // is hidden, so they pass 0 and 0 whatever Max and Alerte say. "montant enorme" types eleven
    // digits, keeps nine (123456789), and that is above the 1000000 maximum.
    const Cas Table[] = {
        {"djezzy transfert", "0770123456", 0, "500", Passe::Connu, false, 0, 0, true, 0, {}, {},
         Appel{7, 1, 3, "", "0770123456", 500, 10, 1, "Transfert"}},
        {"montant par defaut, frais de la tranche", "0550123456", 0, QString(), Passe::Connu, false, 0, 0, true, 0, {}, {},
         Appel{5, 1, 3, "", "0550123456", 100, 10, 1, "Transfert"}},
        {"facture mobilis", "0661234567", 3, "1500", Passe::Connu, false, 0, 0, true, 0, {}, {},
         Appel{6, 2, 3, "", "0661234567", 1500, 20, 1, "Facture"}},
        {"international mobilis", "0661234567", 4, "300", Passe::Connu, false, 0, 0, true, 0, {}, {},
         Appel{6, 9, 3, "", "0661234567", 300, 10, 1, "International"}},
        {"sellekni NET sans montant", "0661234567", 2, QString(), Passe::Connu, false, 0, 0, true, 0, {}, {},
         Appel{9, 13, 3, "", "0661234567", 0, 0, 2, "PixX / Sama (NET)"}},
        {"sellekni MIX par un 03", "0361234567", 1, QString(), Passe::Connu, false, 0, 0, true, 0, {}, {},
         Appel{9, 13, 3, "", "0361234567", 0, 0, 1, "PixX / Sama (MIX)"}},
        {"mobilis offre avec montant", "0661234567", 2, "200", Passe::Connu, false, 0, 0, true, 0, {}, {},
         Appel{6, 13, 3, "", "0661234567", 200, 10, 2, "PixX / Sama (NET)"}},
        {"offres ooredoo: montant cache, plafonds sans effet", "0550123456", 1, QString(), Passe::Connu, false, 50, 10,
         true, 0, {}, {}, Appel{5, 13, 3, "", "0550123456", 0, 0, 1, "Offres"}},
        {"offres djezzy par un 04", "0470123456", 1, QString(), Passe::Connu, false, 0, 0, true, 0, {}, {},
         Appel{7, 13, 3, "", "0470123456", 0, 0, 1, "Offres"}},
        // Bad input: the window's message and nothing queued.
        {"lettres", "abc", 0, QString(), Passe::Connu, false, 0, 0, true, 0, {}, {Introduire}, std::nullopt},
        {"rien tape", "", 0, QString(), Passe::Connu, false, 0, 0, true, 0, {}, {Introduire}, std::nullopt},
        {"numero court", "077012345", 0, "500", Passe::Connu, false, 0, 0, true, 0, {}, {Existe_Pas}, std::nullopt},
        {"numero court, inconnu: question puis refus", "077012345", 0, "500", Passe::Inconnu, false, 0, 0, true, 0,
         {R::Oui}, {Nouveau, Existe_Pas}, std::nullopt},
        {"operateur inconnu 08", "0812345678", 0, QString(), Passe::Connu, false, 0, 0, true, 0, {}, {Existe_Pas},
         std::nullopt},
        {"operateur inconnu 01", "0112345678", 0, QString(), Passe::Connu, false, 0, 0, true, 0, {}, {Existe_Pas},
         std::nullopt},
        {"operateur inconnu 09", "0912345678", 0, QString(), Passe::Connu, false, 0, 0, true, 0, {}, {Existe_Pas},
         std::nullopt},
        {"ne commence pas par 0", "7701234567", 0, QString(), Passe::Connu, false, 0, 0, true, 0, {}, {Introduire},
         std::nullopt},
        {"montant nul", "0770123456", 0, "0", Passe::Connu, false, 0, 0, true, 0, {}, {Nul}, std::nullopt},
        {"montant nul, facture", "0550123456", 2, "0", Passe::Connu, false, 0, 0, true, 0, {}, {Nul}, std::nullopt},
        {"montant au-dessus du maximum", "0770123456", 0, "20000", Passe::Connu, false, 10000, 0, true, 0, {},
         {Maximum}, std::nullopt},
        {"montant egal au maximum", "0770123456", 0, "10000", Passe::Connu, false, 10000, 0, true, 0, {}, {},
         Appel{7, 1, 3, "", "0770123456", 10000, 20, 1, "Transfert"}},
        {"montant enorme tronque a neuf chiffres", "0770123456", 0, "12345678901", Passe::Connu, false, 1000000, 0,
         true, 0, {}, {Maximum}, std::nullopt},
        {"maximum 0: jamais de refus", "0770123456", 0, "999999", Passe::Connu, false, 0, 0, true, 0, {}, {},
         Appel{7, 1, 3, "", "0770123456", 999999, 20, 1, "Transfert"}},
        {"ligne djezzy sans port", "0770123456", 0, "500", Passe::Connu, false, 0, 0, true, 7, {},
         {Debranche("Djezzy")}, std::nullopt},
        {"ligne ooredoo sans port", "0550123456", 0, "500", Passe::Connu, false, 0, 0, true, 5, {},
         {Debranche("Ooredoo")}, std::nullopt},
        {"ligne mobilis sans port", "0661234567", 0, "500", Passe::Connu, false, 0, 0, true, 6, {},
         {Debranche("Mobilis")}, std::nullopt},
        {"ligne sellekni sans port", "0661234567", 2, QString(), Passe::Connu, false, 0, 0, true, 9, {},
         {Debranche("Mobilis SELLEKNI")}, std::nullopt},
        {"poste client: pas de port, pas d'arret", "0770123456", 0, "500", Passe::Connu, false, 0, 0, false, 7, {}, {},
         Appel{7, 1, 3, "", "0770123456", 500, 10, 1, "Transfert"}},
        {"alerte refusee", "0770123456", 0, "1000", Passe::Connu, false, 0, 500, true, 0, {R::Non}, {Alerte_500},
         std::nullopt},
        {"alerte acceptee", "0770123456", 0, "1000", Passe::Connu, false, 0, 500, true, 0, {R::Oui}, {Alerte_500},
         Appel{7, 1, 3, "", "0770123456", 1000, 20, 1, "Transfert"}},
        {"alerte: montant egal au seuil", "0770123456", 0, "500", Passe::Connu, false, 0, 500, true, 0, {}, {},
         Appel{7, 1, 3, "", "0770123456", 500, 10, 1, "Transfert"}},
        {"alerte 0: jamais de question", "0770123456", 0, "50000", Passe::Connu, false, 0, 0, true, 0, {}, {},
         Appel{7, 1, 3, "", "0770123456", 50000, 20, 1, "Transfert"}},
        {"nouveau numero refuse", "0770123456", 0, "500", Passe::Inconnu, false, 0, 0, true, 0, {R::Non}, {Nouveau},
         std::nullopt},
        {"nouveau numero accepte", "0770123456", 0, "500", Passe::Inconnu, false, 0, 0, true, 0, {R::Oui}, {Nouveau},
         Appel{7, 1, 3, "", "0770123456", 500, 10, 1, "Transfert"}},
        {"notif: numero deja passe (archive) refuse", "0770123456", 0, "500", Passe::Archive, true, 0, 0, true, 0,
         {R::Non}, {Deja_Passe}, std::nullopt},
        {"notif: numero deja passe accepte", "0770123456", 0, "500", Passe::Connu, true, 0, 0, true, 0, {R::Oui},
         {Deja_Passe}, Appel{7, 1, 3, "", "0770123456", 500, 10, 1, "Transfert"}},
        {"notif: numero jamais vu, pas de question", "0770123456", 0, "500", Passe::Inconnu, true, 0, 0, true, 0, {}, {},
         Appel{7, 1, 3, "", "0770123456", 500, 10, 1, "Transfert"}},
        {"deja reussi aujourd'hui, refuse", "0770123456", 0, "500", Passe::Reussi_Aujourdhui, false, 0, 0, true, 0,
         {R::Non}, {Aujourdhui}, std::nullopt},
        {"deja reussi aujourd'hui, oui par defaut", "0770123456", 0, "500", Passe::Reussi_Aujourdhui, false, 0, 0, true,
         0, {}, {Aujourdhui}, Appel{7, 1, 3, "", "0770123456", 500, 10, 1, "Transfert"}},
        {"toutes les questions, dans l'ordre", "0770123456", 0, "1000", Passe::Reussi_Aujourdhui, true, 0, 500, true, 0,
         {R::Oui, R::Oui, R::Oui}, {Deja_Passe, Alerte_500, Aujourdhui},
         Appel{7, 1, 3, "", "0770123456", 1000, 20, 1, "Transfert"}},
    };
    // SetUp is called again for each case, so every row starts from clean tables and the default
    // settings before the case's own settings are applied.
    for (const Cas &C : Table) {
        SCOPED_TRACE(C.Nom);
        SetUp();
        Appels.clear();
        Notif_Num_Deja = C.Notif;
        Seil_MAX = C.Max;
        Seil_Alerte = C.Alerte;
        Le_Poste_Est_Serveur = C.Serveur;
        // Ports is rebuilt each time, because an earlier case may have zeroed one operator's port.
        Ports = {{5, 3}, {6, 4}, {7, 5}, {9, 6}};
        if (C.Sans_Port)
            Ports[C.Sans_Port] = 0;
        // The history rows use the normalised number, the same form the window looks up, so typed
        // spacing cannot make a Connu case look unknown.
        const QString Num = Nettoyer_Numero(C.Numero);
        switch (C.Base) {
        case Passe::Connu: Transfert(1, Num, 3, "CURDATE() - INTERVAL 2 DAY"); break;
        case Passe::Inconnu: break;
        case Passe::Archive: Transfert(1, Num, 2, "CURDATE() - INTERVAL 9 DAY", true); break;
        case Passe::Reussi_Aujourdhui:
            Transfert(1, Num, 2, "CURDATE()");
            Transfert(2, "0770999999", 2, "CURDATE()");
            break;
        }
        // Another number's success today and a failure today never count.
        Transfert(3, "0550000001", 2, "CURDATE()");
        // A failed row from today for the same number is added in Connu cases. The Connu rows
        // asking nothing shows that a failure today never raises the Aujourdhui question.
        if (C.Base == Passe::Connu || C.Base == Passe::Reussi_Aujourdhui)
            Transfert(4, Num, 3, "CURDATE()");

        auto F = Ouvrir();
        // In "oui par defaut" the list is empty, yet the Aujourdhui question still lets the call
        // through: a question with no scripted answer goes ahead.
        Repondeur_Scripte Rep(C.Reponses);
        Taper(C.Numero);
        Touche(Qt::Key_Return); // to the mode list (or, from the name field, nothing)
        // The focus is set by hand because Return in the name field, after letters were typed,
        // moves nothing.
        F->Mode_Grid->setFocus();
        for (int I = 0; I < C.Mode; ++I)
            Touche(Qt::Key_Down);
        if (!C.Montant.isNull()) {
            Taper(C.Montant); // a digit in the mode list starts the amount
            Touche(Qt::Key_Return);
        } else {
            // With an offer row the amount field is hidden, so this Return already sends. The
            // check below adds a second Return only when the amount is shown and nothing was asked
            // or sent yet.
            Touche(Qt::Key_Return); // to the amount, or the send press when it is hidden
            if (F->focusWidget() == F->Montant_Edit && Rep.Demandes().isEmpty() && Appels.isEmpty())
                Touche(Qt::Key_Return);
        }

        // The dialogs are compared as a whole list, so an extra, missing or reordered question
        // fails the case, and so does any question in a case that expects none.
        EXPECT_EQ(Questions(Rep), C.Dialogues);
        if (C.Attendu) {
            ASSERT_EQ(Appels.size(), 1);
            EXPECT_EQ(Appels[0], *C.Attendu);
            // A call accepted by the engine confirms the operation, records its operator and mode
            // on the window, and closes it.
            EXPECT_TRUE(F->Operation_Confirmee);
            EXPECT_EQ(F->Operateur_ID, C.Attendu->Operateur_ID);
            EXPECT_EQ(F->Mode_ID, C.Attendu->Mode_ID);
            EXPECT_FALSE(F->isVisible());
        } else {
            // gtest builds the failure message only when the check fails, so Appels[0] is read
            // only when a call exists.
            EXPECT_TRUE(Appels.isEmpty()) << Appels[0];
            EXPECT_FALSE(F->Operation_Confirmee);
            EXPECT_TRUE(F->isVisible()); // the window stays open with what was typed
        }
        // The rows are cleared between cases because several cases reuse the same numbers with
        // different histories.
        Executer("DELETE FROM transfert_table");
        Executer("DELETE FROM transfert_archive_table");
    }
}

TEST_F(Operation, Refus_Laisse_La_Saisie_Et_Place_Le_Focus)
{
    // A known number, so no new-number question comes before the amount check.
    Transfert(1, "0770123456", 3, "CURDATE() - INTERVAL 1 DAY");
    auto F = Ouvrir();
    Taper("0770123456");
    Touche(Qt::Key_Return);
    Touche(Qt::Key_Down);
    // The second row down is Facture, whose amount of 0 is refused as Nul.
    Touche(Qt::Key_Down); // Facture
    Taper("0");
    Repondeur_Scripte Rep;
    Touche(Qt::Key_Return);
    EXPECT_EQ(Rep.Textes(), QStringList{Nul});
    EXPECT_EQ(F->focusWidget(), F->Montant_Edit);
    // After a refusal, the focus goes back to the faulty field with its text selected, ready to be
    // typed over; the number and the mode stay.
    EXPECT_EQ(F->Montant_Edit->selectedText(), "0");
    EXPECT_EQ(F->Texte_Numero_Edit(), "07 70 12 34 56");
    EXPECT_EQ(F->Label1->text(), "Facture");
    // A short number: focus and selection back to the number, which keeps its digits.
    auto G = Ouvrir();
    Taper("07701");
    Touche(Qt::Key_Return);
    Taper("500");
    // "07701" has no history, so Oui first answers the Nouveau question, and only then is the
    // length refused. That is why last() is read.
    Repondeur_Scripte Rep2({Reponse_Dialogue::Oui});
    Touche(Qt::Key_Return);
    EXPECT_EQ(Rep2.Textes().last(), Existe_Pas);
    EXPECT_EQ(G->focusWidget(), G->Numero_Edit);
    // The masked field shows '_' in each unfilled digit place.
    EXPECT_EQ(G->Numero_Edit->displayText(), "07 70 1_ __ __");
    EXPECT_EQ(G->Montant_Edit->text(), "500");
    EXPECT_TRUE(Appels.isEmpty());
}

TEST_F(Operation, Double_Envoi_Une_Seule_Operation)
{
    Transfert(1, "0770123456", 3, "CURDATE() - INTERVAL 1 DAY");
    // With the alert threshold at 500 and an amount of 1000, sending raises the Alerte_500
    // confirmation, which the responder below hooks into.
    Seil_Alerte = 500;
    auto F = Ouvrir("07 70 12 34 56");
    F->Montant_Edit->setText("1000");
    // A second press while the confirmation is open does nothing.
    int Questions_Vues = 0;
    // The responder presses send again while the confirmation is still open. That nested press
    // must neither ask again nor hand over a second operation.
    Definir_Repondeur_Dialogue([&](const Demande_Dialogue &) {
        ++Questions_Vues;
        F->button_EnvoyerClick();
        return Reponse_Dialogue::Oui;
    });
    F->button_EnvoyerClick();
    // The default responder is restored before the later presses, so they cannot reach the nested
    // one.
    Installer_Repondeur_Par_Defaut();
    EXPECT_EQ(Questions_Vues, 1);
    ASSERT_EQ(Appels.size(), 1);
    // Presses after the hand-over only close the window.
    F->button_EnvoyerClick();
    QTest::keyClick(F->Montant_Edit, Qt::Key_Return);
    F->button_EnvoyerClick();
    EXPECT_EQ(Appels.size(), 1);
    EXPECT_TRUE(F->Operation_Confirmee);
    EXPECT_FALSE(F->isVisible());
    // The next showing starts afresh.
    F->Texte_Numero.clear();
    F->show();
    EXPECT_FALSE(F->Operation_Faite);
    EXPECT_FALSE(F->Operation_Confirmee);
}

TEST_F(Operation, Refus_Du_Moteur_Rien_Perdu)
{
    Transfert(1, "0770123456", 3, "CURDATE() - INTERVAL 1 DAY");
    auto F = Ouvrir("07 70 12 34 56");
    int Essais = 0;
    // The first try throws like a database refusal, and the second goes through.
    F->Ajouter_Operation = [&](int, int, int, const QString &, const QString &, int, int, int, const QString &) {
        if (++Essais == 1)
            throw Erreur_Telvane("La base de données a refusé l'opération.");
    };
    {
        Repondeur_Scripte Rep;
        F->button_EnvoyerClick();
        EXPECT_EQ(Rep.Textes(), QStringList{"La base de données a refusé l'opération."});
        // The engine's error text reaches the clerk unchanged, as an Erreur dialog rather than a
        // question.
        EXPECT_EQ(Rep.Demandes().value(0).Genre, Genre_Dialogue::Erreur);
    }
    // A failed hand-over leaves both flags false and the window open, so the clerk's next press
    // tries again.
    EXPECT_FALSE(F->Operation_Faite);
    EXPECT_FALSE(F->Operation_Confirmee);
    EXPECT_TRUE(F->isVisible());
    F->button_EnvoyerClick(); // sent again once the clerk presses again
    EXPECT_EQ(Essais, 2);
    EXPECT_TRUE(F->Operation_Confirmee);
    EXPECT_FALSE(F->isVisible());
}

TEST_F(Operation, Champ_Numero_Masque_Et_Places)
{
    // The main window hands over its first key as a masked text whose unfilled places hold '_'.
    auto F = Ouvrir("0_ __ __ __ __"); // the main window's "0" key
    EXPECT_EQ(F->Numero_Edit->inputMask(), "00 00 00 00 00;_");
    // Texte_Numero_Edit gives the 14 places of the ten-digit mask, with a blank in each unfilled
    // place: here "0" followed by 13 blanks.
    EXPECT_EQ(F->Texte_Numero_Edit(), "0             ");
    EXPECT_EQ(F->Numero_Edit->selectionStart(), 1); // after the last digit, one place selected
    EXPECT_EQ(F->Numero_Edit->selectedText().size(), 1);
    EXPECT_EQ(F->Label2->text(), ""); // a blank second place: no operator
    Taper("66123");
    EXPECT_EQ(F->Texte_Numero_Edit(), "06 61 23      ");
    EXPECT_EQ(F->Label2->text(), "Mobilis");
    // Once the prefix names Mobilis, its five modes load and the window grows to 550, the height
    // Modes_Couleurs_Et_Hauteur expects for five rows.
    EXPECT_EQ(F->Offres->RecordCount(), 5);
    EXPECT_EQ(F->height(), 550);
    // Leaving the field: no mask, "_" in every unfilled digit place, caret kept.
    const int Curseur = F->Numero_Edit->cursorPosition();
    F->Client_Name_Edit->setFocus();
    EXPECT_EQ(F->Numero_Edit->inputMask(), "");
    EXPECT_EQ(F->Numero_Edit->text(), "06 61 23 __ __");
    EXPECT_EQ(F->Texte_Numero, "06 61 23 __ __");
    EXPECT_EQ(F->Position_Curseur, Curseur);
    EXPECT_EQ(F->Label2->text(), "Mobilis"); // "_" changes nothing
    // Back: the mask, the same places, one character selected at the caret.
    F->Numero_Edit->setFocus();
    EXPECT_EQ(F->Numero_Edit->displayText(), "06 61 23 __ __");
    EXPECT_EQ(F->Numero_Edit->selectionStart(), Curseur);
    EXPECT_EQ(F->Numero_Edit->selectedText().size(), 1);
    Taper("4567");
    EXPECT_EQ(F->Texte_Numero_Edit(), "06 61 23 45 67");
    // The mode chosen stays while the focus moves in and out of the number field.
    Touche(Qt::Key_Return);
    Touche(Qt::Key_Down);
    Touche(Qt::Key_Down);
    EXPECT_EQ(F->Label1->text(), "PixX / Sama (NET)");
    F->Numero_Edit->setFocus();
    F->Mode_Grid->setFocus();
    EXPECT_EQ(F->Label1->text(), "PixX / Sama (NET)");
    // A preset number in pairs selects its operator when the window opens.
    auto G = Ouvrir("05 50 12 34 56");
    EXPECT_EQ(G->Label2->text(), "Ooredoo");
    // 14 is the end of the "05 50 12 34 56" text, after the last digit.
    EXPECT_EQ(G->Numero_Edit->cursorPosition(), 14);
}

TEST_F(Operation, Modes_Couleurs_Et_Hauteur)
{
    struct Cas { QString Numero; const char *Nom; QStringList Modes; unsigned Couleur; int Hauteur; };
    const Cas Table[] = {
        {"0550000000", "Ooredoo", {"Transfert", "Offres", "Facture"}, 2297299, 486},
        {"0770000000", "Djezzy", {"Transfert", "Offres", "Facture"}, 13604608, 486},
        {"0660000000", "Mobilis",
         {"Transfert", "PixX / Sama (MIX)", "PixX / Sama (NET)", "Facture", "International"}, 4372842, 550},
        {"", "", {}, 12632256, 420},
    };
    for (const Cas &C : Table) {
        SCOPED_TRACE(C.Nom);
        auto F = Ouvrir();
        Taper(C.Numero);
        EXPECT_EQ(F->Label2->text(), C.Nom);
        QStringList Modes;
        for (int L = 0; L < F->Offres->Nombre_Lignes(); ++L)
            Modes << F->Offres->Texte(L, "Offre");
        EXPECT_EQ(Modes, C.Modes);
        // The height follows the number of modes: 420 with none, 486 with three and 550 with five.
        // The width stays 569.
        EXPECT_EQ(F->height(), C.Hauteur);
        EXPECT_EQ(F->width(), 569);
        const QColor Attendue(int(C.Couleur & 0xFF), int((C.Couleur >> 8) & 0xFF), int((C.Couleur >> 16) & 0xFF));
        EXPECT_EQ(F->palette().color(QPalette::Window), Attendue);
        // After opening, no visible highlight: the selected row has the operator's colour.
        EXPECT_EQ(F->Mode_Grid->palette().color(QPalette::Highlight), Attendue);
        // With no operator there is no mode list to move through.
        if (C.Modes.isEmpty())
            continue;
        // The mode list wraps at both ends; an offer row hides the amounts.
        Touche(Qt::Key_Return);
        // Once the list has the focus, its highlight changes from the operator's colour to a fixed
        // one, so the selected row shows.
        EXPECT_EQ(F->Mode_Grid->palette().color(QPalette::Highlight), QColor(0x5E, 0x5E, 0x2F)); // 3104350
        // Up from the first row wraps to the last row, and Down from the last wraps back to the
        // first.
        Touche(Qt::Key_Up);
        EXPECT_EQ(F->Label1->text(), C.Modes.last());
        Touche(Qt::Key_Down);
        EXPECT_EQ(F->Label1->text(), C.Modes.first());
        EXPECT_TRUE(F->Montant_Edit->isVisible());
        EXPECT_EQ(F->Montant_Edit->text(), "100");
        // The second row is an offer mode with amount 0. For Ooredoo and Djezzy it hides the
        // amount, while Mobilis's "PixX / Sama (MIX)" keeps the field visible.
        Touche(Qt::Key_Down);
        EXPECT_EQ(F->Montant_Edit->isVisible(), C.Modes.size() == 5);
        EXPECT_EQ(F->Montant_Label->isVisible(), C.Modes.size() == 5);
        EXPECT_EQ(F->Montant_Edit->text(), "0"); // mode 13
        // Up and Down in the amount go back to the mode list.
        if (C.Modes.size() == 5) {
            // The amount is shown grouped by thousands. 2500 falls in the 1000+ band, so the fee
            // is 20 and the total is "2 520".
            Taper("2500");
            EXPECT_EQ(F->Montant_Edit->text(), "2 500");
            EXPECT_EQ(F->Supplement_Edit->text(), "20");
            EXPECT_EQ(F->Total_Edit->text(), "2 520");
            // Down in the amount field returns the focus to the mode list and also moves one row,
            // from MIX to NET.
            Touche(Qt::Key_Down);
            EXPECT_EQ(QApplication::focusWidget(), F->Mode_Grid);
            EXPECT_EQ(F->Label1->text(), "PixX / Sama (NET)");
        }
    }
}

TEST_F(Operation, Touches_Echap_Lettre_Et_Garde_De_Saisie_Rapide)
{
    auto F = Ouvrir();
    // Esc on a filled number empties it; a second Esc closes the window.
    Taper("0770123456");
    Touche(Qt::Key_Escape);
    EXPECT_TRUE(F->isVisible());
    // The first Esc only empties the 14 places and the operator label; the window stays open.
    EXPECT_EQ(F->Texte_Numero_Edit(), QString(14, u' '));
    EXPECT_EQ(F->Label2->text(), "");
    Touche(Qt::Key_Escape);
    EXPECT_FALSE(F->isVisible());
    EXPECT_FALSE(F->Operation_Confirmee);

    // A letter in the number field goes to the client name.
    auto G = Ouvrir();
    // The letter moves the focus to the name field and carries the letter with it. The two digits
    // typed before it are dropped, so Texte_Numero is empty.
    Taper("07b");
    EXPECT_EQ(G->focusWidget(), G->Client_Name_Edit);
    EXPECT_EQ(G->Client_Name_Edit->text(), "b");
    EXPECT_EQ(G->Client_Name_Edit->cursorPosition(), 1);
    EXPECT_EQ(G->Texte_Numero, "");

    // Fast entry: the second key starts the guard; a whole 05-07 number is erased when
    // it fires, a 02-04 number stays.
    struct Cas { QString Numero; bool Efface; };
    // The first key never starts the guard, and the second one does. Firing it directly erases a
    // complete number that starts with 05 to 07. A number that starts with 02 to 04 is kept, and
    // so is an incomplete one such as "066123".
    for (const Cas &C : {Cas{"0661234567", true}, Cas{"0770123456", true}, Cas{"0361234567", false},
                         Cas{"0266123456", false}, Cas{"066123", false}}) {
        SCOPED_TRACE(C.Numero.toStdString());
        auto H = Ouvrir();
        Taper(C.Numero.left(1));
        EXPECT_FALSE(H->Numero_Edit_Timer->isActive());
        Taper(C.Numero.mid(1));
        EXPECT_TRUE(H->Numero_Edit_Timer->isActive());
        EXPECT_EQ(H->Numero_Edit_Timer->interval(), 1000);
        H->Numero_Edit_TimerTimer();
        EXPECT_FALSE(H->Numero_Edit_Timer->isActive());
        EXPECT_EQ(Nettoyer_Numero(H->Texte_Numero_Edit()), C.Efface ? QString() : C.Numero);
    }
}

TEST_F(Operation, Recherche_Client_Et_Suggestions)
{
    // 'O''NEIL' is the SQL escape for O'NEIL, the name the apostrophe search below must find.
    Executer("INSERT INTO client_table (Client_ID, Nom, Numero_Tel) VALUES (1, 'BENALI KARIM', '0770111111'), "
             "(2, 'O''NEIL', '0550222222'), (3, 'ALI BABA', '0661333333')");
    // The MALIK rows get Client_ID 20 down to 11, so MALIK 9 has the lowest ID and comes first.
    // Listed by ID, the matches are BENALI (1), ALI BABA (3) and then MALIK 9 to 4, cut at eight.
    for (int I = 0; I < 10; ++I)
        Executer("INSERT INTO client_table (Client_ID, Nom, Numero_Tel) VALUES (?, ?, ?)",
                 {20 - I, QStringLiteral("MALIK %1").arg(I), QStringLiteral("077000000%1").arg(I)});
    auto F = Ouvrir();
    // A client's number fills the name; a partial number does not.
    Taper("07701111");
    EXPECT_EQ(F->Client_Name_Edit->text(), "");
    Taper("11");
    EXPECT_EQ(F->Client_Name_Edit->text(), "BENALI KARIM");
    EXPECT_FALSE(F->ListBox->isVisible());

    // Lower-case part found anywhere in the name; at most eight, in Client_ID order.
    F->Client_Name_Edit->setFocus();
    F->Client_Name_Edit->clear();
    Taper("ali");
    ASSERT_TRUE(F->ListBox->isVisible());
    QStringList Lignes;
    for (int I = 0; I < F->ListBox->count(); ++I)
        Lignes << F->ListBox->item(I)->text();
    EXPECT_EQ(Lignes, (QStringList{"BENALI KARIM  07 70 11 11 11", "ALI BABA  06 61 33 33 33", "MALIK 9  07 70 00 00 09",
                                   "MALIK 8  07 70 00 00 08", "MALIK 7  07 70 00 00 07", "MALIK 6  07 70 00 00 06",
                                   "MALIK 5  07 70 00 00 05", "MALIK 4  07 70 00 00 04"}));
    // An apostrophe searches as typed.
    F->Client_Name_Edit->setText("o'n");
    ASSERT_EQ(F->ListBox->count(), 1);
    EXPECT_EQ(F->ListBox->item(0)->text(), "O'NEIL  05 50 22 22 22");
    // Up and Down stop at the ends; Enter takes the line.
    F->Client_Name_Edit->setText("ali");
    // Up on the first row stays there. Eleven Downs stop at the eighth row (index 7), and six Ups
    // from there reach row 1, ALI BABA.
    Touche(Qt::Key_Up);
    EXPECT_EQ(F->ListBox->currentRow(), 0);
    Touche(Qt::Key_Down);
    for (int I = 0; I < 10; ++I)
        Touche(Qt::Key_Down);
    EXPECT_EQ(F->ListBox->currentRow(), 7);
    Touche(Qt::Key_Up);
    Touche(Qt::Key_Up);
    Touche(Qt::Key_Up);
    Touche(Qt::Key_Up);
    Touche(Qt::Key_Up);
    Touche(Qt::Key_Up);
    EXPECT_EQ(F->ListBox->currentRow(), 1);
    Touche(Qt::Key_Return);
    EXPECT_FALSE(F->ListBox->isVisible());
    EXPECT_EQ(F->focusWidget(), F->Numero_Edit);
    // Taking a line fills the number in pairs, the name and the operator, and sends the focus back
    // to the number.
    EXPECT_EQ(F->Texte_Numero_Edit(), "06 61 33 33 33");
    EXPECT_EQ(F->Client_Name_Edit->text(), "ALI BABA");
    EXPECT_EQ(F->Label2->text(), "Mobilis");
    // Esc hides the list before anything else.
    F->Client_Name_Edit->setFocus();
    F->Client_Name_Edit->setText("MALIK");
    ASSERT_TRUE(F->ListBox->isVisible());
    Touche(Qt::Key_Escape);
    EXPECT_FALSE(F->ListBox->isVisible());
    EXPECT_EQ(F->Texte_Numero_Edit(), "06 61 33 33 33");
    // The client's name goes to the engine with the operation.
    F->Client_Name_Edit->setText("ALI BABA");
    Repondeur_Scripte Rep({Reponse_Dialogue::Oui});
    F->button_EnvoyerClick();
    ASSERT_EQ(Appels.size(), 1);
    EXPECT_EQ(Appels[0].Nom, "ALI BABA");
    // The engine gets the client's name as typed and the number without its spaces.
    EXPECT_EQ(Appels[0].Numero, "0661333333");

    // The client picker: its name and number come in, the focus goes to the number.
    auto G = Ouvrir();
    // The fields are (accepted, name, number). The later choice with false leaves the name and
    // number as they were.
    Choix_Client Choix{true, "O'NEIL", "05 50 22 22 22"};
    G->Afficher_Choix_Client = [&] { return Choix; };
    QTest::mouseClick(G->Button4, Qt::LeftButton);
    EXPECT_EQ(G->Client_Name_Edit->text(), "O'NEIL");
    EXPECT_EQ(G->Texte_Numero_Edit(), "05 50 22 22 22");
    EXPECT_EQ(G->Label2->text(), "Ooredoo");
    EXPECT_EQ(G->focusWidget(), G->Numero_Edit);
    Choix = Choix_Client{false, "PERSONNE", "07 70 00 00 00"};
    QTest::mouseClick(G->Button4, Qt::LeftButton);
    EXPECT_EQ(G->Client_Name_Edit->text(), "O'NEIL");
    EXPECT_EQ(G->Texte_Numero_Edit(), "05 50 22 22 22");
}

TEST_F(Operation, Liste_De_Numeros_Et_Rideau)
{
    auto F = Ouvrir();
    QStringList Identifiants;
    QString Choisi = "0770123456";
    F->Afficher_Liste_Numeros = [&](const QString &Id) {
        Identifiants << Id;
        return Choix_Liste_Numeros{!Choisi.isEmpty(), Choisi};
    };
    // Holding Ctrl with keypad keys types an identifier. Releasing Ctrl ends it and calls
    // Afficher_Liste_Numeros with it: keys 1, 2, * and 7 give "12:7".
    const auto Identifiant = [&](const QList<Qt::Key> &Touches) {
        for (Qt::Key K : Touches)
            QTest::keyPress(QApplication::focusWidget(), K, Qt::ControlModifier | Qt::KeypadModifier);
        QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Control, Qt::NoModifier);
    };
    Identifiant({Qt::Key_1, Qt::Key_2, Qt::Key_Asterisk, Qt::Key_7});
    EXPECT_EQ(Identifiants, QStringList{"12:7"});
    EXPECT_EQ(F->ID_Liste_Numeros, "12:7");
    EXPECT_EQ(F->Code_Edit->text(), "");
    // The chosen number fills the field under the curtain. The operator is detected and the focus
    // goes straight to the mode list.
    EXPECT_TRUE(F->Rideau->isVisible());
    EXPECT_EQ(F->Texte_Numero_Edit(), "07 70 12 34 56");
    EXPECT_EQ(F->Label2->text(), "Djezzy");
    EXPECT_EQ(F->focusWidget(), F->Mode_Grid);
    // Ctrl alone released without an identifier opens nothing; digits without Ctrl are not one.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Control);
    EXPECT_EQ(Identifiants.size(), 1);
    // Typing a name removes the curtain and the hidden number, and keeps the letter.
    F->Client_Name_Edit->setFocus();
    Taper("k");
    EXPECT_FALSE(F->Rideau->isVisible());
    EXPECT_EQ(Nettoyer_Numero(F->Texte_Numero_Edit()), "");
    EXPECT_EQ(F->Client_Name_Edit->text(), "k");
    // Esc: first the suggestion list, then the curtain and the number; the window stays.
    Identifiant({Qt::Key_5});
    ASSERT_TRUE(F->Rideau->isVisible());
    ASSERT_TRUE(F->ListBox->isVisible());
    Touche(Qt::Key_Escape);
    EXPECT_FALSE(F->ListBox->isVisible());
    EXPECT_TRUE(F->Rideau->isVisible());
    Touche(Qt::Key_Escape);
    EXPECT_FALSE(F->Rideau->isVisible());
    EXPECT_TRUE(F->isVisible());
    EXPECT_EQ(F->focusWidget(), F->Numero_Edit);
    EXPECT_EQ(Nettoyer_Numero(F->Texte_Numero_Edit()), "");
    // A listed number that is not a subscriber number, or no choice: nothing changes.
    for (const QString &N : {QString("0812345678"), QString("077012345"), QString()}) {
        Choisi = N;
        Identifiant({Qt::Key_9});
        EXPECT_FALSE(F->Rideau->isVisible());
        EXPECT_EQ(Nettoyer_Numero(F->Texte_Numero_Edit()), "");
    }
}

TEST_F(Operation, Fenetre_Numero_Par_La_Touche_Plus)
{
    auto F = Ouvrir();
    const auto Saisir_Dans_Popup = [](const QString &Texte, Qt::Key Fin) {
        // The typing is queued with a zero timer before '+' is pressed, so it runs from the event
        // loop while the popup is showing; the assertion inside checks that it is shown.
        QTimer::singleShot(0, [Texte, Fin] {
            ASSERT_TRUE(Numero_Form && Numero_Form->isVisible());
            EXPECT_EQ(Nettoyer_Numero(Numero_Form->Numero_Edit->text()), ""); // emptied before it shows
            QTest::keyClicks(Numero_Form->Numero_Edit, Texte);
            QTest::keyClick(Numero_Form->Numero_Edit, Fin);
        });
    };
    Saisir_Dans_Popup("0661234567", Qt::Key_Return);
    Taper("+");
    EXPECT_FALSE(Numero_Form->isVisible());
    EXPECT_EQ(F->Texte_Numero_Edit(), "06 61 23 45 67");
    EXPECT_EQ(F->Label2->text(), "Mobilis");
    EXPECT_EQ(F->focusWidget(), F->Numero_Edit);
    // A number that fails the test is dropped.
    Saisir_Dans_Popup("08612", Qt::Key_Escape);
    // '+' is sent to the mode list this time, which shows the key opens the popup from there as
    // well.
    QTest::keyClick(F->Mode_Grid, '+');
    EXPECT_EQ(F->Texte_Numero_Edit(), "06 61 23 45 67");
    // The popup's own guard.
    Numero_Form->Numero_Edit->setText("0661234567");
    Numero_Form->Numero_Edit_TimerTimer();
    EXPECT_EQ(Nettoyer_Numero(Numero_Form->Numero_Edit->text()), "");
    EXPECT_EQ(Numero_Form->Numero_Edit_Timer->interval(), 1200);
}

// What the clerk sees just before sending a known client's top-up, kept as a picture for
// review: the number in pairs, the client's name, the line, the mode, the amount with its
// fee and total, the focus on the amount; nothing sent yet.
TEST_F(Operation, Image_De_La_Fenetre)
{
    // The client gets no explicit ID; only its name and number matter for the lookup.
    Executer("INSERT INTO client_table (Nom, Numero_Tel) VALUES ('BENALI KARIM', '0770111111')");
    auto F = Ouvrir();
    Taper("0770111111");
    // Return moves to the mode list, where the typed digits start the Transfert amount. 1500 is in
    // the 20 band, so the total is 1 520.
    Touche(Qt::Key_Return);
    Taper("1500");
    EXPECT_EQ(F->Texte_Numero_Edit(), "07 70 11 11 11");
    EXPECT_EQ(F->Client_Name_Edit->text(), "BENALI KARIM");
    EXPECT_EQ(F->Label2->text(), "Djezzy");
    EXPECT_EQ(F->Label1->text(), "Transfert");
    EXPECT_EQ(F->Montant_Edit->text(), "1 500");
    EXPECT_EQ(F->Supplement_Edit->text(), "20");
    EXPECT_EQ(F->Total_Edit->text(), "1 520");
    EXPECT_EQ(F->focusWidget(), F->Montant_Edit);
    EXPECT_TRUE(Appels.isEmpty());
    EXPECT_TRUE(F->isVisible());
    // The picture is written beside the test executable, and a failed save fails the test.
    const QString Chemin = QDir(QCoreApplication::applicationDirPath()).filePath("Operation_Form.png");
    ASSERT_TRUE(F->grab().save(Chemin));
}

namespace {
// The engine with its senders only counted: the row and the queue are the real ones.
class Moteur_Compte : public TExecution_Form {
public:
    int Envois = 0;
    void Envoyer_la_requette_Ooredoo() override { ++Envois; }
    void Envoyer_la_requette_Mobilis() override { ++Envois; }
    void Envoyer_la_requette_Djezzy() override { ++Envois; }
    void Envoyer_la_requette_Sellekni() override { ++Envois; }
};
} // namespace

TEST_F(Operation, Remise_Au_Moteur)
{
    // A known number, so sending asks no new-number question.
    Transfert(1, "0770123456", 3, "CURDATE() - INTERVAL 1 DAY");
    Simulateur_Modem Modem;
    ASSERT_TRUE(Modem.Brancher(7)) << Modem.Message_Erreur().toStdString();
    Moteur_Compte Moteur;
    TJeu_Donnees Liste;
    Liste.Charger_Requete(Connection(), TMain_Form::TransfertSQL);
    Moteur.Definir_Liste_Transferts(&Liste);
    Execution_Form = &Moteur;
    // Returns -1 when the query fails, so a failure cannot look like an empty table.
    const auto Lignes = [] {
        QSqlQuery Q(Base());
        return Q.exec("SELECT COUNT(*) FROM transfert_table") && Q.next() ? Q.value(0).toInt() : -1;
    };

    // The real engine is kept, so the port check and the row insert are the engine's own.
    auto F = Ouvrir("07 70 12 34 56", true);
    F->Client_Name_Edit->setText("KARIM");
    // The Djezzy port without a COM number: the window's message, nothing recorded.
    Moteur.Port_Ligne(7)->Set_ComNumber(0);
    {
        Repondeur_Scripte Rep;
        F->button_EnvoyerClick();
        EXPECT_EQ(Rep.Textes(), QStringList{Debranche("Djezzy")});
    }
    // The only row is still the one seeded at the start, and the Djezzy queue stays empty.
    EXPECT_EQ(Lignes(), 1);
    EXPECT_TRUE(Moteur.Djezzy_list.IsEmpty());

    Moteur.Port_Ligne(7)->Set_ComNumber(7);
    // 500 falls in the 1 to 999 band, so the stored fee is 10.
    F->Montant_Edit->setText("500");
    F->button_EnvoyerClick();
    EXPECT_FALSE(F->isVisible());
    EXPECT_EQ(Lignes(), 2);
    QSqlQuery Q(Base());
    ASSERT_TRUE(Q.exec(QStringLiteral("SELECT Operateur_ID, Mode_ID, User_ID, Correspondant_Num, Montant_Transfert, "
                                      "Supplement, Reponse, Choix, Status FROM transfert_table WHERE Transfert_ID=%1")
                           .arg(Moteur.Dernier_Transfert_ID)));
    ASSERT_TRUE(Q.next());
    EXPECT_EQ(Q.value(0).toInt(), 7);
    EXPECT_EQ(Q.value(1).toInt(), 1);
    EXPECT_EQ(Q.value(2).toInt(), 3);
    EXPECT_EQ(Q.value(3).toString(), "0770123456");
    EXPECT_EQ(Q.value(4).toInt(), 500);
    EXPECT_EQ(Q.value(5).toInt(), 10);
    EXPECT_EQ(Q.value(6).toInt(), 1);
    EXPECT_EQ(Q.value(7).toString(), "Transfert");
    EXPECT_EQ(Q.value(8).toInt(), 3); // failed until the operator confirms
    const int Id = Moteur.Dernier_Transfert_ID;
    // Chercher gives the index of the first entry that matches, or a negative value. The ASSERT_GE
    // below guards the indexing.
    const int Entree = Moteur.Djezzy_list.Chercher(
        [Id](const Requette_Liste_Attente &E) { return E.Transfert_ID == Id && E.Mode_ID == Mode_Transfert; });
    ASSERT_GE(Entree, 0);
    EXPECT_EQ(Moteur.Djezzy_list[Entree].Numero, "0770123456");
    EXPECT_EQ(Moteur.Djezzy_list[Entree].Montant, 500);
    // The loaded transfer list also gets the new row, with the client's name.
    const int Ligne = Liste.Chercher_Ligne("Transfert_ID", Moteur.Dernier_Transfert_ID);
    ASSERT_GE(Ligne, 0);
    EXPECT_EQ(Liste.Texte(Ligne, "Client"), "KARIM");
    // Exactly one sender ran for the one operation handed over.
    EXPECT_EQ(Moteur.Envois, 1);
    // The global is cleared before Moteur, a local, is destroyed.
    Execution_Form = nullptr;
}
