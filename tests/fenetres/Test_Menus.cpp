// The main window's row menu (its rules, the relaunch, the deletion, the exchange viewer),
// its keys, its header buttons, its menus and the panels' toggles, over an engine whose
// lines lead to simulated modems.
#include "../common/Affichage_Texte.h"
#include "../moteur/Banc_Moteur.h"

#include "app/Telvane_Unit.h"
#include "common/Wait_Unit.h"
#include "operations/Config_COM_Unit.h"
#include "operations/Operation_Unit.h"
#include "operations/Pin_Unit.h"
#include "ui/Filtre_Unit.h"
#include "ui/Message_Unit.h"

#include <QApplication>
#include <QHeaderView>
#include <QTest>
#include <QTimer>

namespace {
// Runs Examiner on the next modal window that opens, then closes it.
void Fermer_Fenetre_Modale(std::function<void(QWidget *)> Examiner, bool *Vue = nullptr)
{
    // Polls every 5 ms from the event loop, since the modal window blocks the caller. At the first
    // modal widget the timer stops and schedules its own deletion, so it acts once.
    auto *T = new QTimer;
    T->setInterval(5);
    QObject::connect(T, &QTimer::timeout, [T, Examiner, Vue] {
        QWidget *W = QApplication::activeModalWidget();
        if (!W)
            return;
        T->stop();
        T->deleteLater();
        // Examiner runs before Vue is set and before the reject. A failed ASSERT inside it, which
        // only returns from the lambda, still lets the window close and the wait end.
        Examiner(W);
        if (Vue)
            *Vue = true;
        if (auto *D = qobject_cast<QDialog *>(W))
            D->reject();
    });
    T->start();
}

void Traiter_Evenements()
{
    // Three passes let work posted while one pass runs, such as queued calls, run before the test
    // checks.
    for (int I = 0; I < 3; ++I)
        QCoreApplication::processEvents();
}
} // namespace

class Menus : public Banc_Moteur {
protected:
    std::unique_ptr<Moteur_Test> M;
    std::unique_ptr<TMain_Form> F;

    void SetUp() override
    {
        Banc_Moteur::SetUp();
        Le_Poste_Est_Serveur = true;
        User_ID_Connecte = 1;
        M = Nouveau_Moteur();
        // Execution_Form points at this engine for the forms under test; TearDown clears it before
        // the engine goes.
        Execution_Form = M.get();
        // Each port number equals its line's number, which Lignes_Intactes in the port test checks
        // with ComNumber() == Op.
        M->Com_Ooredoo = 5;
        M->Com_Mobilis = 6;
        M->Com_Djezzy = 7;
        M->Com_Sellekni = 9;
    }
    void TearDown() override
    {
        // Operation_Form and the form go first, then Execution_Form is cleared before the engine
        // is freed, so no global points at a destroyed object.
        Operation_Form = nullptr;
        F.reset();
        Execution_Form = nullptr;
        M.reset();
        Banc_Moteur::TearDown();
    }

    // A stored row of today (or of an older day in the archive).
    static void Ligne(int Id, int Operateur, int Mode, const QString &Numero, int Status, int Montant = 1000,
                      bool Archive = false, const QString &Echange = QString())
    {
        // Today's rows go to transfert_table with a 0-day interval, and archive rows are dated ten
        // days back. Fee 20, answer 1 and choice TRANSFERT are fixed, and
        // Menu_De_Ligne_Lit_Les_Colonnes_De_Sa_Ligne reads them back for its archive row.
        Executer_SQL(QStringLiteral("INSERT INTO %1 (Transfert_ID, Operateur_ID, Mode_ID, Correspondant_Num, Status, "
                                    "Montant_Transfert, Supplement, Reponse, Choix, Date, Heure, User_ID, EchangeOp) "
                                    "VALUES (?, ?, ?, ?, ?, ?, 20, 1, 'TRANSFERT', CURDATE() - INTERVAL ? DAY, '09:30:00', 1, ?)")
                         .arg(Archive ? "transfert_archive_table" : "transfert_table"),
                     {Id, Operateur, Mode, Numero, Status, Montant, Archive ? 10 : 0, Echange});
    }
    static int Compter_Id(int Id)
    {
        QSqlQuery Q(Base());
        // Sums the copies in both tables: 0 means gone everywhere, 1 means one copy, and -1 means
        // a failed query.
        Q.exec(QStringLiteral("SELECT (SELECT COUNT(*) FROM transfert_table WHERE Transfert_ID=%1)"
                              "+(SELECT COUNT(*) FROM transfert_archive_table WHERE Transfert_ID=%1)").arg(Id));
        return Q.next() ? Q.value(0).toInt() : -1;
    }
    void Ouvrir()
    {
        F = std::make_unique<TMain_Form>();
        // Commencer loads the rows, so tests insert their rows before calling Ouvrir.
        F->Commencer();
    }
    // The grid's cursor on a row, and the row menu opened for it.
    void Selectionner(int Id)
    {
        // Moves the cursor, then loads the row menu's data from that row and prepares the menu for
        // it.
        const int L = F->Transfert->Chercher_Ligne("Transfert_ID", Id);
        ASSERT_GE(L, 0) << Id;
        ASSERT_TRUE(F->Transfert->Aller_A_La_Ligne(L));
        F->Charger_Donnees_PoPup();
        F->Global_PopupMenuPopup();
    }
    bool Dans_La_Grille(int Id) const
    {
        const int L = F->Transfert->Chercher_Ligne("Transfert_ID", Id);
        // A row counts as shown only if it is found and mapped to a grid position.
        return L >= 0 && F->Transfert->Position_De_La_Ligne(L) >= 0;
    }
};

TEST_F(Menus, Regles_Du_Menu_De_Ligne)
{
    // The stored row only gives the menu something to open on. Each case then sets
    // Ligne_Selectionnee directly, so the rules follow the struct's status, mode and client.
    Ligne(4300, 7, 1, "0770000000", 2);
    Ouvrir();
    struct Cas {
        const char *Nom;
        int Status, Mode;
        const char *Client;
        bool Ajout_Client;
        // Relaunch and delete enabled, relaunch shown, edit and exchange shown, contact enabled.
        bool Relancer, Relancer_Visible, Editer, Contact;
    };
    const Cas Table[] = {
        {"failed top-up", 3, 1, "PASSAGER", true, true, true, true, true},
        {"successful top-up", 2, 1, "PASSAGER", true, false, true, true, true},
        {"Mobilis international, whatever its status", 2, 9, "PASSAGER", true, true, true, true, true},
        {"failed offer", 3, 13, "PASSAGER", true, true, false, true, true},
        {"received credit", 4, 7, "Vide!", true, false, true, false, false},
        {"missing credit", 5, 8, "Vide!", true, false, true, false, false},
        {"known client", 3, 1, "BENALI", true, true, true, true, false},
        {"no new-client window yet", 3, 1, "PASSAGER", false, true, true, true, false},
    };
    for (const Cas &C : Table) {
        SCOPED_TRACE(C.Nom);
        // An empty hook means no new-client window, which disables the contact entry.
        F->Fenetres.Ajout_Client = C.Ajout_Client ? [](const QString &, QString &) { return false; }
                                                  : std::function<bool(const QString &, QString &)>();
        F->Ligne_Selectionnee = {"4300", "0770000000", 7, C.Mode, C.Client, 1000, 20, 1, "TRANSFERT", C.Status, 0};
        F->Global_PopupMenuPopup();
        // When relaunch is hidden, its enabled state is not checked; in every case the delete
        // entry follows the relaunch's enabled value.
        if (C.Relancer_Visible)
            EXPECT_EQ(F->Relancer_Global_Bouton->isEnabled(), C.Relancer);
        EXPECT_EQ(F->Supprimer_Global_Bouton->isEnabled(), C.Relancer);
        EXPECT_EQ(F->Relancer_Global_Bouton->isVisible(), C.Relancer_Visible);
        EXPECT_EQ(F->Editer_Global_Bouton->isVisible(), C.Editer);
        EXPECT_EQ(F->Voirdtails_Button->isVisible(), C.Editer);
        EXPECT_EQ(F->Enregistrer_Contact_Bouton->isEnabled(), C.Contact);
    }
    // Nothing shown: nothing to act on.
    F->Filtrer_Transfert("Date='01/01/2001'", "Date='2001-01-01'");
    F->Charger_Donnees_PoPup();
    F->Global_PopupMenuPopup();
    EXPECT_FALSE(F->Relancer_Global_Bouton->isEnabled());
    EXPECT_FALSE(F->Editer_Global_Bouton->isVisible());
}

TEST_F(Menus, Ctrl_Suppr_Decide_Par_La_Ligne_Du_Moment)
{
    Ligne(4301, 7, 1, "0770000001", 3);
    Ligne(4302, 7, 1, "0770000002", 2);
    Ouvrir();
    // The menu opened on the failed row...
    Selectionner(4301);
    ASSERT_TRUE(F->Supprimer_Global_Bouton->isEnabled());
    // ...then the cursor moves to the successful one, above it.
    F->Transf_DBGrid->setFocus();
    // Rows are newest first, so Up moves from 4301 to 4302.
    QTest::keyClick(F->Transf_DBGrid, Qt::Key_Up);
    ASSERT_EQ(F->Transfert->Valeur(F->Transfert->Ligne_Courante(), "Transfert_ID").toInt(), 4302);
    Repondeur_Scripte Reponses({Reponse_Dialogue::Oui});
    // Ctrl+Del judges the cursor's row, not the row the menu was opened on, so no question is
    // asked for the success.
    QTest::keyClick(F->Transf_DBGrid, Qt::Key_Delete, Qt::ControlModifier);
    Traiter_Evenements();
    EXPECT_TRUE(Reponses.Demandes().isEmpty()) << "no deletion offered for a success";
    EXPECT_EQ(Compter_Id(4302), 1);
    EXPECT_TRUE(Dans_La_Grille(4302));
    // On the failed row it is asked, and done.
    QTest::keyClick(F->Transf_DBGrid, Qt::Key_Down);
    QTest::keyClick(F->Transf_DBGrid, Qt::Key_Delete, Qt::ControlModifier);
    Traiter_Evenements();
    ASSERT_EQ(Reponses.Textes(), QStringList{"Voulez vous vraiment supprimer cette opération ?"});
    EXPECT_EQ(Compter_Id(4301), 0);
    EXPECT_FALSE(Dans_La_Grille(4301));
}

TEST_F(Menus, Enregistrer_Le_Contact_De_La_Ligne_Du_Menu)
{
    Ligne(4311, 7, 1, "0770000011", 3);
    Ligne(4312, 7, 1, "0660000012", 3);
    Ouvrir();
    const auto Client = [&](int Id) {
        const int L = F->Transfert->Chercher_Ligne("Transfert_ID", Id);
        return L < 0 ? QString("absente") : F->Transfert->Texte(L, "client");
    };
    const QString Avant = Client(4312);
    QStringList Numeros;
    // The cursor leaves the row after the menu opened, and the dialog moves it again.
    F->Fenetres.Ajout_Client = [&](const QString &Numero, QString &Nom) {
        Numeros << Numero;
        F->Transfert->Aller_A_La_Ligne(F->Transfert->Chercher_Ligne("Transfert_ID", 4312));
        Nom = "KACI";
        return true;
    };
    Selectionner(4311);
    ASSERT_TRUE(F->Transfert->Aller_A_La_Ligne(F->Transfert->Chercher_Ligne("Transfert_ID", 4312)));
    F->Enregistrer_Contact_Bouton->trigger();
    // The stored 0770000011 reaches the dialog grouped in pairs.
    EXPECT_EQ(Numeros, QStringList{"07 70 00 00 11"});
    EXPECT_EQ(Client(4311), "KACI");
    EXPECT_EQ(Client(4312), Avant);

    // The row gone from the list while the dialog was open: nothing else is changed.
    F->Fenetres.Ajout_Client = [&](const QString &Numero, QString &Nom) {
        Numeros << Numero;
        F->Transfert->Supprimer_Ligne(F->Transfert->Chercher_Ligne("Transfert_ID", 4311));
        Nom = "AUTRE";
        return true;
    };
    F->Enregistrer_Contact_Bouton->trigger();
    EXPECT_EQ(Numeros.value(1), "07 70 00 00 11");
    // 4311 is gone from the list and 4312 keeps its name, so the AUTRE name was written nowhere in
    // the grid.
    EXPECT_EQ(Client(4311), "absente");
    EXPECT_EQ(Client(4312), Avant);
}

TEST_F(Menus, Suppression)
{
    Ligne(4310, 6, 9, "0661000010", 2); // Mobilis international, done
    Ligne(4311, 7, 1, "0770000011", 3);
    Ouvrir();
    // A queued entry of the failed row, between its balance requests.
    TListe_Attente &L = M->Liste_Attente(7);
    // The transfer sits between two balance requests, linked to it by Suivant_ID and Precedent_ID.
    L.Append({.Transfert_ID = 4311, .Mode_ID = Mode_Credit, .Suivant_ID = 4311});
    L.Append({.Transfert_ID = 4311, .Numero = "0770000011", .Montant = 1000, .Mode_ID = Mode_Transfert});
    L.Append({.Transfert_ID = 4311, .Mode_ID = Mode_Credit, .Precedent_ID = 4311});
    // For the done mode-9 row of operator 6 the call returns false, yet the stored row is deleted.
    EXPECT_FALSE(F->Supprimer_Operation("4310"));
    EXPECT_EQ(Compter_Id(4310), 0);
    EXPECT_TRUE(Dans_La_Grille(4310)) << "a success stays shown until the rows are read again";
    EXPECT_TRUE(F->Supprimer_Operation("4311"));
    EXPECT_EQ(Compter_Id(4311), 0);
    EXPECT_FALSE(Dans_La_Grille(4311));
    // The operation leaves the queue; its balance requests stay.
    ASSERT_EQ(L.Count(), 2);
    EXPECT_EQ(L[0].Mode_ID, int(Mode_Credit));
    EXPECT_EQ(L[1].Mode_ID, int(Mode_Credit));
}

// A doubtful row is the only record of a transfer that may have gone through: neither the
// menu, nor Ctrl+Del, nor a grid that shows it from before its doubt deletes it.
TEST_F(Menus, Ligne_A_Verifier_Non_Supprimee)
{
    const QString Refus = QStringLiteral(
        "Cette opération est « À vérifier » : le transfert a peut-être été effectué. Elle ne peut pas être supprimée "
        "tant que son résultat n'est pas réglé.");
    // Status 23 carries the À vérifier text of the grid's status table.
    Ligne(4320, 6, 9, "0661000020", 23); // Mobilis international: its menu offers the deletion
    Ligne(4321, 6, 9, "0661000021", 3);
    Ouvrir();
    Selectionner(4320);
    {
        Repondeur_Scripte Reponses({Reponse_Dialogue::Oui});
        // The only text is the refusal: the responder's Oui is never used.
        F->Supprimer_Global_Bouton->trigger();
        Traiter_Evenements();
        EXPECT_EQ(Reponses.Textes(), QStringList{Refus}) << "refused before any question";
    }
    {
        Repondeur_Scripte Reponses({Reponse_Dialogue::Oui});
        F->Transf_DBGrid->setFocus();
        QTest::keyClick(F->Transf_DBGrid, Qt::Key_Delete, Qt::ControlModifier);
        Traiter_Evenements();
        EXPECT_EQ(Reponses.Textes(), QStringList{Refus});
    }
    EXPECT_EQ(Compter_Id(4320), 1);
    EXPECT_TRUE(Dans_La_Grille(4320));
    // The grid still shows the failure the engine has since turned doubtful.
    Executer_SQL("UPDATE transfert_table SET Status=23 WHERE Transfert_ID=4321");
    {
        Repondeur_Scripte Reponses({Reponse_Dialogue::Oui});
        // The refusal holds even though the grid still shows status 3, so the stored status
        // decides.
        EXPECT_FALSE(F->Supprimer_Operation("4321"));
        EXPECT_EQ(Reponses.Textes(), QStringList{Refus});
    }
    EXPECT_EQ(Compter_Id(4321), 1);
    // Settled, it goes as any other.
    Executer_SQL("UPDATE transfert_table SET Status=3 WHERE Transfert_ID=4321");
    EXPECT_TRUE(F->Supprimer_Operation("4321"));
    EXPECT_EQ(Compter_Id(4321), 0);
}

TEST_F(Menus, Relance)
{
    struct Cas {
        const char *Nom;
        int Operateur, Mode;
        QString Numero;
        int Status;
        bool Archive;
        std::function<void(Moteur_Test &, int Id)> Preparer;
        const char *Message; // null: relaunched
        int Ligne_Attendue;  // the line queued on
    };
    const auto Rien = [](Moteur_Test &, int) {};
    const QList<Cas> Table = {
        {"failed Djezzy top-up", 7, 1, "0770000020", 3, false, Rien, nullptr, 7},
        {"failed row from the archive", 7, 1, "0770000021", 3, true, Rien, nullptr, 7},
        {"failed Ooredoo top-up", 5, 1, "0550000022", 3, false, Rien, nullptr, 5},
        {"card recharge on the Sellekni line", 9, 111, "123456789012345", 3, false, Rien, nullptr, 9},
        {"Mobilis international done: not queued again", 6, 9, "0661000023", 2, false, Rien,
         "Seule une opération en échec peut être relancée.", 0},
        {"line without its device", 7, 1, "0770000024", 3, false, [](Moteur_Test &E, int) { E.Com_Djezzy = 0; },
         "L'équipement de \"Djezzy\" n'est pas branché!", 0},
        {"card recharge without the Sellekni device", 9, 111, "123456789012346", 3, false,
         [](Moteur_Test &E, int) { E.Com_Sellekni = 0; }, "L'équipement de \"Sellekni\" n'est pas branché!", 0},
        {"Mobilis international being sent", 6, 9, "0661000025", 3, false,
         [](Moteur_Test &E, int Id) {
             E.Ligne(6).Ligne_Occupee = true;
             E.Ligne(6).Operation_Courante.Transfert_ID = QString::number(Id);
             E.Ligne(6).Operation_Courante.Mode_ID = Mode_International;
         },
         "Cette opération est en cours d'envoi: attendez son résultat.", 0},
    };
    // Each case gets its own row (4330, 4340 and so on), a new engine, and a window opened after
    // its Preparer tweak.
    int Id = 4320;
    for (const Cas &C : Table) {
        SCOPED_TRACE(C.Nom);
        Id += 10; // above the numbers given to the relaunches before

        Ligne(Id, C.Operateur, C.Mode, C.Numero, C.Status, 700, C.Archive);
        M = Nouveau_Moteur();
        Execution_Form = M.get();
        // Comma-separated assignments give every line its port again on the new engine.
        M->Com_Ooredoo = 5, M->Com_Mobilis = 6, M->Com_Djezzy = 7, M->Com_Sellekni = 9;
        for (int Op : Operateurs_Lignes) // busy: a new entry waits in its list
            M->Ligne(Op).Etat_Ligne = 1;
        C.Preparer(*M, Id);
        Ouvrir();
        // The archive case switches the grid to the archive table before filtering.
        if (C.Archive)
            F->Changer_La_Table_Transfert();
        // Filtering on the number leaves only this case's row in the grid.
        F->Filtrer_Transfert("Correspondant_Num='" + C.Numero + "'", Condition_Transferts{"Correspondant_Num=?", {C.Numero}});
        Selectionner(Id);
        // Oui confirms the relaunch; Ok answers the error box of the cases that end with a
        // message.
        Repondeur_Scripte Reponses({Reponse_Dialogue::Oui, Reponse_Dialogue::Ok});
        F->Relancer_Global_BoutonClick();
        QStringList Attendus{"Voulez vous vraiment relancer cette opération ?"};
        if (C.Message)
            Attendus << QString::fromUtf8(C.Message);
        EXPECT_EQ(Reponses.Textes(), Attendus);
        if (C.Message) {
            EXPECT_EQ(Compter_Id(Id), 1) << "a row not queued again stays";
            continue;
        }
        // On success the old row leaves both tables and the grid. A new row with a higher Id
        // copies its operator, mode, number and the 700 amount, for user 1.
        EXPECT_EQ(Compter_Id(Id), 0);
        EXPECT_FALSE(Dans_La_Grille(Id));
        const int Nouveau = M->Dernier_Transfert_ID;
        ASSERT_GT(Nouveau, Id);
        const QVariantMap R = Ligne_Stockee(Nouveau);
        EXPECT_EQ(R.value("Operateur_ID").toInt(), C.Operateur);
        EXPECT_EQ(R.value("Mode_ID").toInt(), C.Mode);
        EXPECT_EQ(R.value("Correspondant_Num").toString(), C.Numero);
        EXPECT_EQ(R.value("Montant_Transfert").toInt(), 700);
        EXPECT_EQ(R.value("User_ID").toInt(), 1);
        // All lines are busy, so the new row must still be in the expected line's queue; the card
        // recharge goes on Ligne(9).
        EXPECT_GE(M->Liste_Attente(C.Ligne_Attendue).Chercher_Transfert(Nouveau), 0);
    }
}

// The row menu has the fee, answer and offer mark of its row as stored, in the table or in
// its archive: the list does not keep them.
TEST_F(Menus, Menu_De_Ligne_Lit_Les_Colonnes_De_Sa_Ligne)
{
    Ligne(4380, 7, 1, "0770000080", 3);
    Ligne(4381, 7, 1, "0770000081", 3, 1000, true);
    // Only the list table's row is changed; the archive row keeps the helper's fee 20 and answer
    // 1, and an offer mark of 0.
    Executer_SQL("UPDATE transfert_table SET Supplement=35, Reponse=2, Offre_Changed=1 WHERE Transfert_ID=4380");
    Ouvrir();
    Selectionner(4380);
    EXPECT_EQ(F->Ligne_Selectionnee.Supplement, 35);
    EXPECT_EQ(F->Ligne_Selectionnee.Reponse, 2);
    EXPECT_EQ(F->Ligne_Selectionnee.Offre_Changed, 1);
    F->Changer_La_Table_Transfert();
    F->Filtrer_Transfert("Correspondant_Num='0770000081'", Condition_Transferts{"Correspondant_Num=?", {"0770000081"}});
    Selectionner(4381);
    EXPECT_EQ(F->Ligne_Selectionnee.Transfert_ID, "4381");
    EXPECT_EQ(F->Ligne_Selectionnee.Supplement, 20);
    EXPECT_EQ(F->Ligne_Selectionnee.Reponse, 1);
    EXPECT_EQ(F->Ligne_Selectionnee.Offre_Changed, 0);
}

TEST_F(Menus, Relance_Retire_L_Entree_En_Attente_Et_Ses_Soldes)
{
    Ligne(4340, 6, 9, "0661000040", 3);
    Ouvrir();
    // Ligne(6) busy keeps every entry queued while the relaunch runs.
    M->Ligne(6).Etat_Ligne = 1;
    TListe_Attente &L = M->Liste_Attente(6);
    // Queue: another operation, then 4340's balance request, its international transfer and its
    // second balance request, then a PING.
    L.Append({.Transfert_ID = 4339, .Numero = "0661000039", .Mode_ID = Mode_Transfert_Mobilis});
    L.Append({.Transfert_ID = 4340, .Mode_ID = Mode_Credit, .Suivant_ID = 4340});
    L.Append({.Transfert_ID = 4340, .Numero = "0661000040", .Mode_ID = Mode_International});
    L.Append({.Transfert_ID = 4340, .Mode_ID = Mode_Credit, .Precedent_ID = 4340});
    L.Append({.Mode_ID = Mode_PING});
    Selectionner(4340);
    F->Relancer_Operation("4340");
    // The other operation and the signal check stay; the new one is queued after them.
    ASSERT_GE(L.Count(), 3);
    EXPECT_EQ(L[0].Transfert_ID, 4339);
    EXPECT_EQ(L[1].Mode_ID, int(Mode_PING));
    // All three entries of 4340 are gone, whatever their mode.
    EXPECT_EQ(L.Chercher([](const Requette_Liste_Attente &E) { return E.Transfert_ID == 4340; }), -1);
    // The new operation, found by Dernier_Transfert_ID, is queued at index 2 or later, after 4339
    // and the PING.
    EXPECT_GE(L.Chercher_Transfert(M->Dernier_Transfert_ID), 2);
}

TEST_F(Menus, Touches_Et_Entrees)
{
    Ligne(4350, 7, 1, "0770123456", 3, 1500);
    Ligne(4351, 9, 111, "123456789012345", 3, 500);
    Ouvrir();
    F->show();
    F->Activation_Button->show();
    // Without their windows the entries are disabled and their keys do nothing.
    QList<QAction *> Actions{F->USSD_Button, F->Maj_Button, F->Client_List_Button, F->User_List_Button,
                             F->Change_PW_Button, F->Recharge_Sellekni_Button, F->Distributeur_Button};
    for (QAction *A : Actions)
        EXPECT_FALSE(A->isEnabled()) << A->objectName().toStdString();
    EXPECT_FALSE(F->Activation_Button->isEnabled());
    EXPECT_FALSE(F->Parametres_Button->isEnabled());
    QTest::keyClick(F->Transf_DBGrid, Qt::Key_F4);
    QTest::keyClick(F->Transf_DBGrid, Qt::Key_A, Qt::ControlModifier);
    Traiter_Evenements();

    QStringList Ouvertes;
    // Noter builds a hook that appends its name to Ouvertes; Nom is a string literal, so copying
    // the pointer is enough.
    const auto Noter = [&](const char *Nom) { return [&Ouvertes, Nom] { Ouvertes << Nom; }; };
    Fenetres_Principales &W = F->Fenetres;
    W.Recharge_Sellekni = Noter("Recharge_Sellekni");
    W.Activation = Noter("Activation");
    W.Parametrage = Noter("Parametrage");
    W.USSD = Noter("USSD");
    W.Mise_A_Jour = Noter("Mise_A_Jour");
    W.Clients = Noter("Clients");
    W.Utilisateurs = Noter("Utilisateurs");
    W.Changer_Mot_De_Passe = Noter("Changer_Mot_De_Passe");
    W.Distributeur = Noter("Distributeur");
    W.Recharge_Code = [&](const QString &Code) { Ouvertes << "Recharge_Code " + Code; };
    // Actualiser_Entrees reads the hooks again, enabling the entries whose window now exists.
    F->Actualiser_Entrees();
    struct Cas {
        const char *Nom;
        std::function<void()> Geste;
        const char *Fenetre;
    };
    const QList<Cas> Table = {
        {"F4", [&] { QTest::keyClick(F->Transf_DBGrid, Qt::Key_F4); }, "Recharge_Sellekni"},
        {"Recharge (Sellekni)", [&] { F->Recharge_Sellekni_Button->trigger(); }, "Recharge_Sellekni"},
        {"Ctrl+A", [&] { QTest::keyClick(F->Transf_DBGrid, Qt::Key_A, Qt::ControlModifier); }, "Activation"},
        {"Activation button", [&] { F->Activation_Button->click(); }, "Activation"},
        {"settings button", [&] { F->Parametres_Button->click(); }, "Parametrage"},
        {"USSD", [&] { F->USSD_Button->trigger(); }, "USSD"},
        {"update", [&] { F->Maj_Button->trigger(); }, "Mise_A_Jour"},
        {"clients", [&] { F->Client_List_Button->trigger(); }, "Clients"},
        {"users", [&] { F->User_List_Button->trigger(); }, "Utilisateurs"},
        {"password", [&] { F->Change_PW_Button->trigger(); }, "Changer_Mot_De_Passe"},
        {"distributor", [&] { F->Distributeur_Button->trigger(); }, "Distributeur"},
        {"edit a card recharge",
         [&] {
             // The card code 123456789012345 reaches Recharge_Code in groups of four: 1234 5678
             // 9012 345.
             Selectionner(4351);
             F->Editer_Global_BoutonClick();
         },
         "Recharge_Code 1234 5678 9012 345"},
    };
    for (const Cas &C : Table) {
        SCOPED_TRACE(C.Nom);
        Ouvertes.clear();
        C.Geste();
        Traiter_Evenements();
        // Each gesture must open exactly its one window.
        EXPECT_EQ(Ouvertes, QStringList{C.Fenetre});
    }
    for (QAction *A : Actions)
        if (A != F->Distributeur_Button) // shown by the panels' own rule
            EXPECT_TRUE(A->isEnabled()) << A->objectName().toStdString();

    // Ctrl+F: the filter window, without waiting.
    QTest::keyClick(F->Transf_DBGrid, Qt::Key_F, Qt::ControlModifier);
    Traiter_Evenements();
    ASSERT_TRUE(Filtre_Form);
    EXPECT_TRUE(Filtre_Form->isVisible());
    // The filter window opens on today's date, in dd/MM/yyyy form.
    EXPECT_EQ(Filtre_Form->Date_Edit->text(), QDate::currentDate().toString("dd/MM/yyyy"));
    Filtre_Form->hide();

    // The operation window: "+" empty, "0" with the 0 typed, F2 and "Editer" with the row's
    // number (a card code has none) and amount.
    struct Cas_Operation {
        const char *Nom;
        std::function<void()> Geste;
        const char *Numero;
        const char *Montant; // null: not given
    };
    const QList<Cas_Operation> Operations = {
        {"+", [&] { QTest::keyClick(F->Transf_DBGrid, Qt::Key_Plus); }, "", nullptr},
        {"0", [&] { QTest::keyClick(F->Transf_DBGrid, Qt::Key_0); }, "0_ __ __ __ __", nullptr},
        {"F2",
         [&] {
             Selectionner(4350);
             QTest::keyClick(F->Transf_DBGrid, Qt::Key_F2);
         },
         "07 70 12 34 56", "1500"},
        {"F2 on a card recharge",
         [&] {
             Selectionner(4351);
             QTest::keyClick(F->Transf_DBGrid, Qt::Key_F2);
         },
         "", "500"},
        {"Editer",
         [&] {
             Selectionner(4350);
             F->Editer_Global_BoutonClick();
         },
         "07 70 12 34 56", "1500"},
    };
    for (const Cas_Operation &C : Operations) {
        SCOPED_TRACE(C.Nom);
        bool Vue = false;
        QString Numero;
        // Set before the gesture, since the modal window blocks it. The check reads Texte_Numero;
        // for example, 0770123456 is shown as 07 70 12 34 56.
        Fermer_Fenetre_Modale([&](QWidget *W) {
            auto *O = qobject_cast<TOperation_Form *>(W);
            ASSERT_TRUE(O);
            Numero = O->Texte_Numero;
        }, &Vue);
        C.Geste();
        ASSERT_TRUE(QTest::qWaitFor([&] { return Vue; }, Attente_Max_Ms));
        EXPECT_EQ(Numero, QString::fromUtf8(C.Numero));
    }
}

TEST_F(Menus, Annulation_Et_Entree)
{
    Ouvrir();
    F->show();
    // Ligne(7) busy keeps the operation queued, so Escape can ask for its cancellation.
    M->Ligne(7).Etat_Ligne = 1;
    M->Ajouter_Operation(7, 1, 1, "PASSAGER", "0770000060", 100, 0, 0, "TRANSFERT");
    const int Id = M->Dernier_Transfert_ID;
    QTest::keyClick(F->Transf_DBGrid, Qt::Key_Escape);
    EXPECT_TRUE(M->Ligne(7).Annulation_Demandee.Est_Demandee(Id));

    M->Ajouter_Operation(7, 1, 1, "PASSAGER", "0770000061", 100, 0, 0, "TRANSFERT");
    const int Id2 = M->Dernier_Transfert_ID;
    EXPECT_EQ(F->Compteur_Touche_Entree, 0) << "the engine counts again from each new operation";
    for (int I = 0; I < 2; ++I)
        QTest::keyClick(F->Transf_DBGrid, Qt::Key_Return);
    // F5 neither cancels Id2 nor resets the count: two Returns before it and one after give 3.
    QTest::keyClick(F->Transf_DBGrid, Qt::Key_F5);
    EXPECT_FALSE(M->Ligne(7).Annulation_Demandee.Est_Demandee(Id2));
    QTest::keyClick(F->Transf_DBGrid, Qt::Key_Return);
    EXPECT_EQ(F->Compteur_Touche_Entree, 3);
    // After three Enter presses "+" cancels, and still opens the operation window.
    bool Vue = false;
    // Set up before +, since that key opens the modal operation window.
    Fermer_Fenetre_Modale([](QWidget *) {}, &Vue);
    QTest::keyClick(F->Transf_DBGrid, Qt::Key_Plus);
    EXPECT_TRUE(M->Ligne(7).Annulation_Demandee.Est_Demandee(Id2));
    EXPECT_TRUE(QTest::qWaitFor([&] { return Vue; }, Attente_Max_Ms));
}

TEST_F(Menus, Bascules_Des_Panneaux_Et_Bouton_Credits)
{
    Ouvrir();
    // Starting values: bonus sending off, both automatic confirmations on.
    EnvBonusDjezzy = false;
    Confirmation_Automatique_Djezzy = true;
    Confirmation_Automatique_Ooredoo = true;
    struct Cas {
        QMenu *Menu;
        QAction *Action;
        const char *Cle;
        bool *Valeur;
        bool Attendue;
    };
    const Cas Table[] = {
        {F->Panneau_Djezzy.Menu, F->Envoyer_Bonus_Djezzy_Button, "EnvBonusDjezzy", &EnvBonusDjezzy, true},
        {F->Panneau_Djezzy.Menu, F->Demander_Confirmation_Djezzy_Button, "Confirmation_Automatique_Djezzy",
         &Confirmation_Automatique_Djezzy, false},
        {F->Panneau_Ooredoo.Menu, F->Demander_Confirmation_Ooredoo_Button, "Confirmation_Automatique_Ooredoo",
         &Confirmation_Automatique_Ooredoo, false},
    };
    for (const Cas &C : Table) {
        SCOPED_TRACE(C.Cle);
        // Each entry is triggered twice, so the setting goes to its flipped value and back.
        for (bool Attendue : {C.Attendue, !C.Attendue}) {
            emit C.Menu->aboutToShow();
            // The bonus entry shows its setting, and the two confirmation entries show its
            // opposite. Triggering flips the setting: EnvBonusDjezzy false becomes true, and
            // Parametre.ini gets EnvBonusDjezzy=1.
            EXPECT_EQ(C.Action->isChecked(), C.Action == F->Envoyer_Bonus_Djezzy_Button ? *C.Valeur : !*C.Valeur);
            C.Action->trigger();
            EXPECT_EQ(*C.Valeur, Attendue);
            const QString Ini = QString::fromLatin1(Dossier->Lire("Parametre.ini"));
            EXPECT_TRUE(Ini.contains(QStringLiteral("%1=%2").arg(C.Cle).arg(Attendue ? 1 : 0))) << Ini.toStdString();
        }
    }

    // "Convertir Bonus" only with a bonus; it queues the conversion and a balance request,
    // and starts the idle line.
    M->Ligne(5).Bonus_Actuel = 0;
    // aboutToShow is what re-reads the bonus, so it is emitted after each change.
    emit F->Panneau_Ooredoo.Menu->aboutToShow();
    EXPECT_FALSE(F->Convertir_Bonus_Ooredoo_Button->isEnabled());
    M->Ligne(5).Bonus_Actuel = 120;
    emit F->Panneau_Ooredoo.Menu->aboutToShow();
    EXPECT_TRUE(F->Convertir_Bonus_Ooredoo_Button->isEnabled());
    Repondeur_Scripte Reponses({Reponse_Dialogue::Oui});
    M->Expediteurs.clear();
    F->Convertir_Bonus_Ooredoo_Button->trigger();
    EXPECT_EQ(Reponses.Textes(), QStringList{"Voulez vous vraiment convertir votre BONUS en FIDELITÉ?"});
    EXPECT_TRUE(M->Expediteurs.contains(5));

    // The balances button folds the panels and the balance columns, and back.
    QHeaderView *Entete = F->Transf_DBGrid->horizontalHeader();
    // Counts the credit columns hidden in the header, found by FieldName: 2 when both are folded.
    const auto Colonnes_Credit_Masquees = [&] {
        int N = 0;
        const QList<Colonne_Grille> C = F->Modele_Transfert->Colonnes();
        for (int I = 0; I < C.size(); ++I)
            N += (C[I].FieldName == "Ancien_Credit" || C[I].FieldName == "Nouveau_Credit") && Entete->isSectionHidden(I);
        return N;
    };
    F->Afficher_Credits_Button->click();
    EXPECT_TRUE(F->Panel_Pied->isHidden());
    EXPECT_FALSE(F->Panel_Pied_Vide->isHidden());
    // 30 pixels, or the header bars' own height when that is more.
    int Barres = 0;
    for (const Panneau_Operateur *P : {&F->Panneau_Sellekni, &F->Panneau_Mobilis, &F->Panneau_Djezzy, &F->Panneau_Ooredoo})
        Barres = std::max(Barres, P->Haut_Panel->sizeHint().height());
    EXPECT_EQ(F->Infor_Container->height(), std::max(30, Barres));
    EXPECT_EQ(Colonnes_Credit_Masquees(), 2);
    F->Afficher_Credits_Button->click();
    EXPECT_FALSE(F->Panel_Pied->isHidden());
    // Unfolded, the container goes back to 116 pixels.
    EXPECT_EQ(F->Infor_Container->height(), 116);
    EXPECT_EQ(Colonnes_Credit_Masquees(), 0);

    // "Quitter" asks before closing.
    Repondeur_Scripte Non({Reponse_Dialogue::Non});
    F->Quitter1->trigger();
    EXPECT_EQ(Non.Textes(), QStringList{"Voulez vous vraiment quitter le logiciel ?"});
    EXPECT_FALSE(F->Fermeture_Demandee);
}

TEST_F(Menus, Visionneuse_Des_Echanges)
{
    // Row 4370 keeps a modem exchange as text; 4371 keeps a plain string that is easy to check
    // after the move.
    Ligne(4370, 7, 1, "0770000070", 3, 1000, false, "AT+CUSD=1,\"*760*0770000070*1000*****#\",15\nOK");
    Ligne(4371, 7, 1, "0770000071", 2, 2500, false, "echange 4371");
    Ouvrir();
    Selectionner(4370);
    bool Vue = false;
    QStringList Vus;
    Fermer_Fenetre_Modale([&](QWidget *W) {
        auto *V = qobject_cast<TMessage_Form *>(W);
        ASSERT_TRUE(V);
        EXPECT_EQ(V->size(), QSize(859, 549));
        // Fields 3, 4 and 9 give number, amount and status, for example 0770000070 1 000 DA Échec.
        Vus << V->Valeurs[3]->text() + " " + V->Valeurs[4]->text() + " " + V->Valeurs[9]->text();
        EXPECT_TRUE(V->EchangeOp_Memo->toPlainText().startsWith("AT+CUSD=1"));
        V->grab().save(QCoreApplication::applicationDirPath() + "/Message_Form.png");
        // The navigator moves the grid's cursor, and the viewer follows it.
        V->Precedent_Button->click();
        Vus << V->Valeurs[3]->text() + " " + V->Valeurs[4]->text() + " " + V->Valeurs[9]->text();
        // Rows are newest first, so the previous row is 4371.
        EXPECT_EQ(V->EchangeOp_Memo->toPlainText(), "echange 4371");
    }, &Vue);
    F->Voirdtails_ButtonClick();
    ASSERT_TRUE(Vue);
    EXPECT_EQ(Vus, (QStringList{"0770000070 1 000 DA Échec", "0770000071 2 500 DA Succès"}));
    // The grid cursor stays on 4371 after the viewer closes.
    EXPECT_EQ(F->Transfert->Valeur(F->Transfert->Ligne_Courante(), "Transfert_ID").toInt(), 4371);
}

TEST_F(Menus, Le_Programme_Branche_Chaque_Entree)
{
    Ouvrir();
    F->show();
    F->Activation_Button->show();
    // Brancher_Fenetres sets every hook, so the entries disabled in Touches_Et_Entrees are now
    // enabled.
    Brancher_Fenetres(F.get());
    // Every entry whose window exists opens it.
    for (QAction *A : {F->USSD_Button, F->Maj_Button, F->Client_List_Button, F->User_List_Button, F->Change_PW_Button,
                       F->Recharge_Sellekni_Button, F->Distributeur_Button})
        EXPECT_TRUE(A->isEnabled()) << A->objectName().toStdString();
    EXPECT_TRUE(F->Activation_Button->isEnabled());
    EXPECT_TRUE(F->Parametres_Button->isEnabled());
    const Fenetres_Principales &W = F->Fenetres;
    EXPECT_TRUE(W.Recharge_Code && W.Ajout_Client && W.Choix_Client);
}

// The COM-port detection from the main menu: said No, or the PIN dialog cancelled, nothing
// changes; confirmed, the Ooredoo, Djezzy and Mobilis lines are unplugged before the
// detection runs (its restart goes to the window's seam).
TEST_F(Menus, Detection_Des_Ports_Depuis_Le_Menu)
{
    Ouvrir();
    F->show();
    ASSERT_EQ(M->Verifier_Port_Ligne(Operateur_Djezzy), "");
    for (const QAction *A : {F->Config_Ports_Button, F->Config_Pins_Ports_Button})
        EXPECT_TRUE(F->PopupMenu->actions().contains(A));
    EXPECT_EQ(F->Config_Ports_Button->text(), "Configuration automatique des ports");
    // Checks that each line keeps a port number equal to its line and that the three port settings
    // still sum to 18.
    const auto Lignes_Intactes = [&] {
        for (int Op : Operateurs_Lignes)
            EXPECT_EQ(M->Port_Ligne(Op)->ComNumber(), Op) << Op;
        EXPECT_EQ(M->Com_Ooredoo + M->Com_Mobilis + M->Com_Djezzy, 5 + 6 + 7);
    };
    {
        Repondeur_Scripte R({Reponse_Dialogue::Non});
        F->Config_Ports_Button->trigger();
        EXPECT_EQ(R.Textes(), QStringList{"Voulez vous vraiment lancer la configuration automatique des ports?"});
        Lignes_Intactes();
    }
    {
        // Annuler on the PIN dialog must stop there: its title is the only text, with no detection
        // question.
        Repondeur_Scripte R({Reponse_Dialogue::Annuler});
        F->Config_Pins_Ports_Button->trigger();
        EXPECT_EQ(R.Textes(), QStringList{"Codes PIN des lignes"}) << "no detection after a cancelled PIN dialog";
        Lignes_Intactes();
    }
    // A real detection window, with its port list emptied and its restart replaced by a counter.
    Config_COM_Form = new TConfig_COM_Form;
    int Relances = 0;
    Config_COM_Form->Lister_Ports = [] { return QStringList{}; };
    Config_COM_Form->Relancer = [&] { ++Relances; };
    // The wait splash ends at once instead of after its seconds.
    QTimer::singleShot(0, [] {
        if (Wait_Form)
            Wait_Form->Timer_CloseTimer();
    });
    {
        // Ok closes the PIN dialog; Oui confirms the detection.
        Repondeur_Scripte R({Reponse_Dialogue::Ok, Reponse_Dialogue::Oui});
        F->Config_Pins_Ports_Button->trigger();
        EXPECT_EQ(R.Textes(), (QStringList{"Codes PIN des lignes", "Voulez vous vraiment lancer la configuration automatique des ports?"}));
    }
    // The lines of Operateur_Ooredoo, Operateur_Djezzy and Operateur_Mobilis end on port 0 and
    // closed, with their settings at 0; the Sellekni line keeps its port.
    for (int Op : {Operateur_Ooredoo, Operateur_Djezzy, Operateur_Mobilis}) {
        EXPECT_EQ(M->Port_Ligne(Op)->ComNumber(), 0) << Op;
        EXPECT_FALSE(M->Port_Ligne(Op)->Est_Ouvert()) << Op;
    }
    EXPECT_EQ(M->Com_Ooredoo + M->Com_Mobilis + M->Com_Djezzy, 0);
    EXPECT_EQ(M->Port_Ligne(Operateur_Sellekni)->ComNumber(), Operateur_Sellekni);
    EXPECT_EQ(F->Credit_Djezzy_Label->text(), "Appareil débranché!");
    EXPECT_EQ(F->Credit_Ooredoo_Label->text(), "Appareil débranché!");
    // The detection window becomes the main form and the main window hides; the restart waits for
    // Button1.
    EXPECT_TRUE(Config_COM_Form->isVisible());
    EXPECT_FALSE(F->isVisible());
    EXPECT_EQ(Form_Principale(), Config_COM_Form);
    EXPECT_EQ(Relances, 0);
    Config_COM_Form->Button1->click();
    EXPECT_EQ(Relances, 1);
    // The main-form pointer is cleared before the window is deleted, so it never points at freed
    // memory.
    Definir_Form_Principale(nullptr);
    delete Config_COM_Form;
    Config_COM_Form = nullptr;
}
