// The filter window's selections against rows of the table and its archive, the footer's
// count and totals, the Excel export read back, and a picture of the filtered window.
#include "../common/Affichage_Texte.h"
#include "Classeur_Xlsx.h"
#include "Environnement_Test.h"
#include "SQL_Test.h"

#include "common/Parametres_Unit.h"
#include "ui/Export_Excel.h"
#include "ui/Filtre_Unit.h"
#include "ui/Main_Unit.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QMenu>
#include <QPainter>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSet>
#include <QSqlQuery>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <atomic>

namespace {
struct Ligne_Test {
    int Id;
    bool Archive;
    QDate Date;
    const char *Numero;
    int Status;
    int Montant, Supplement;
    const char *Choix; // null: NULL
};

QDate Jour(int Ecart) { return QDate::currentDate().addDays(Ecart); }

QList<Ligne_Test> Lignes()
{
    const int Annee = QDate::currentDate().year();
    return {
        {4101, false, Jour(0), "0770000001", 2, 1000, 20, "TRANSFERT"},
        {4102, false, Jour(0), "0661000002", 3, 500, 0, "FLEXY 500"},
        {4103, false, Jour(0), "0550000003", 4, 300, 0, "RECEPTION"},
        {4104, false, Jour(0), "0661000004", 21, 200, 0, "RECHARGE"},
        {4105, false, Jour(-2), "0770000005", 2, 700, 10, "TRANSFERT"},
        {4106, true, Jour(-4), "0770000006", 2, 400, 0, "TRANSFERT"},
        {4107, true, QDate(Annee, 3, 10), "0661000007", 3, 600, 0, "FLEXY"},
        {4108, true, QDate(2016, 2, 29), "0550000008", 2, 150, 0, "OFFRE 50%"},
        {4109, true, QDate(2017, 2, 28), "0770000009", 2, 250, 0, "L'APPEL"},
        {4110, true, QDate(2017, 3, 1), "0770000010", 2, 350, 0, "TRANSFERT"},
        {4111, true, QDate(2020, 6, 15), "0661000011", 5, 90, 0, "MANQUE"},
        // No mode: the mode condition, even empty, leaves it out, as it does on the server.
        {4112, true, QDate(2020, 6, 16), "0661000012", 5, 80, 0, nullptr},
    };
}

void Choisir(QComboBox *Liste, const QString &Texte)
{
    const int I = Liste->findText(Texte);
    ASSERT_GE(I, 0) << Texte.toStdString();
    Liste->setCurrentIndex(I);
    emit Liste->activated(I);
}

// The numbers of the rows shown, in the grid's order.
QList<int> Ids_Affiches(const TMain_Form &F)
{
    QList<int> Ids;
    for (int P = 0; P < F.Transfert->RecordCount(); ++P)
        Ids << F.Transfert->Valeur(F.Transfert->Ligne_A_La_Position(P), "Transfert_ID").toInt();
    return Ids;
}

QString Texte_Ids(const QList<int> &Ids)
{
    QStringList T;
    for (int I : Ids)
        T << QString::number(I);
    return T.join(u',');
}
} // namespace

class Filtres : public Base_Test_BDD {
protected:
    Dossier_Programme_Temporaire Dossier;
    std::unique_ptr<TMain_Form> F;

    void SetUp() override
    {
        Base_Test_BDD::SetUp();
        Le_Poste_Est_Serveur = true;
        Executer("DELETE FROM transfert_table");
        Executer("DELETE FROM transfert_archive_table");
        for (const Ligne_Test &L : Lignes())
            Executer(QStringLiteral("INSERT INTO %1 (Transfert_ID, Operateur_ID, Mode_ID, Correspondant_Num, Status, "
                                    "Montant_Transfert, Supplement, Choix, Date, Heure) VALUES (?, 7, 1, ?, ?, ?, ?, ?, ?, '10:00:00')")
                         .arg(L.Archive ? "transfert_archive_table" : "transfert_table"),
                     {L.Id, L.Numero, L.Status, L.Montant, L.Supplement,
                      L.Choix ? QVariant(QString::fromUtf8(L.Choix)) : QVariant(QMetaType(QMetaType::QString)), L.Date});
    }

    // A main window on today's rows and its filter window opened from it.
    TFiltre_Form &Ouvrir()
    {
        F = std::make_unique<TMain_Form>();
        F->Commencer();
        F->Rechercher_ButtonClick();
        return *Filtre_Form;
    }
};

TEST_F(Filtres, Selections_Sur_La_Table_Et_L_Archive)
{
    const int Annee = QDate::currentDate().year();
    using Critere = std::function<bool(const Ligne_Test &)>;
    struct Cas {
        const char *Nom;
        std::function<void(TFiltre_Form &)> Saisie;
        Critere Attendu;
        bool Archive;
    };
    const auto Aujourdhui = [](const Ligne_Test &L) { return L.Date == Jour(0); };
    const auto Tout_Effacer = [](TFiltre_Form &W) { W.Button3Click(); };
    const QList<Cas> Table = {
        {"opened on today", [](TFiltre_Form &) {}, Aujourdhui, false},
        {"a day two days back", [](TFiltre_Form &W) { W.Date_Edit->setText(Jour(-2).toString("dd/MM/yyyy")); },
         [](const Ligne_Test &L) { return L.Date == Jour(-2); }, false},
        {"a day typed without its leading zeros",
         [](TFiltre_Form &W) {
             W.Date_Edit->clear();
             W.Date_Edit->setFocus();
             W.Date_Edit->setCursorPosition(0);
             QTest::keyClicks(W.Date_Edit, Jour(-2).toString("d/M/yyyy"));
         },
         [](const Ligne_Test &L) { return L.Date == Jour(-2); }, false},
        {"a day four days back", [](TFiltre_Form &W) { W.Date_Edit->setText(Jour(-4).toString("dd/MM/yyyy")); },
         [](const Ligne_Test &L) { return L.Date == Jour(-4); }, true},
        {"March without a year", [](TFiltre_Form &W) { Choisir(W.Mois_ComboBox, "Mars"); },
         [Annee](const Ligne_Test &L) { return L.Date.year() == Annee && L.Date.month() == 3; }, true},
        {"the year 2020 alone", [](TFiltre_Form &W) { Choisir(W.Annee_ComboBox, "2020"); },
         [](const Ligne_Test &L) { return L.Date.year() == 2020; }, true},
        {"February 2016 ends on the 29th",
         [](TFiltre_Form &W) {
             Choisir(W.Annee_ComboBox, "2016");
             Choisir(W.Mois_ComboBox, "Fevrier");
         },
         [](const Ligne_Test &L) { return L.Id == 4108; }, true},
        {"February 2017 ends on the 28th",
         [](TFiltre_Form &W) {
             Choisir(W.Annee_ComboBox, "2017");
             Choisir(W.Mois_ComboBox, "Fevrier");
         },
         [](const Ligne_Test &L) { return L.Id == 4109; }, true},
        {"a number's beginning over every day",
         [&](TFiltre_Form &W) {
             Tout_Effacer(W);
             W.Numero_Edit->setText("0661");
         },
         [](const Ligne_Test &L) { return QString(L.Numero).startsWith("0661"); }, true},
        {"a quote in the mode text",
         [&](TFiltre_Form &W) {
             Tout_Effacer(W);
             W.Text_Edit->setText("L'");
         },
         [](const Ligne_Test &L) { return L.Id == 4109; }, true},
        {"a typed % keeps its meaning",
         [&](TFiltre_Form &W) {
             Tout_Effacer(W);
             W.Text_Edit->setText("50%");
         },
         [](const Ligne_Test &L) { return L.Id == 4102 || L.Id == 4108; }, true},
        {"a typed _ keeps its meaning",
         [&](TFiltre_Form &W) {
             Tout_Effacer(W);
             W.Text_Edit->setText("FLEX_");
         },
         [](const Ligne_Test &L) { return L.Id == 4102 || L.Id == 4107; }, true},
        {"the Djezzy numbers",
         [&](TFiltre_Form &W) {
             Tout_Effacer(W);
             Choisir(W.Operateur_ComboBox, "Djezzy");
         },
         [](const Ligne_Test &L) { return QString(L.Numero).startsWith("07") || QString(L.Numero).startsWith("04"); }, true},
        {"successes are Status 2 alone", [](TFiltre_Form &W) { Choisir(W.Status_ComboBox, "Succès"); },
         [](const Ligne_Test &L) { return L.Date == Jour(0) && L.Status == 2; }, false},
        {"failures are Status 3 alone", [](TFiltre_Form &W) { Choisir(W.Status_ComboBox, "Echec"); },
         [](const Ligne_Test &L) { return L.Date == Jour(0) && L.Status == 3; }, false},
        {"reset after a selection of every day",
         [&](TFiltre_Form &W) {
             Tout_Effacer(W);
             W.Numero_Edit->setText("0661");
             Choisir(W.Status_ComboBox, "Echec");
             W.Remise_A_Zero_ButtonClick();
         },
         Aujourdhui, true},
    };
    for (const Cas &C : Table) {
        SCOPED_TRACE(C.Nom);
        TFiltre_Form &W = Ouvrir();
        C.Saisie(W);
        QList<int> Attendus;
        for (const Ligne_Test &L : Lignes())
            if (C.Attendu(L) && L.Choix)
                Attendus.prepend(L.Id); // newest first
        EXPECT_EQ(Texte_Ids(Ids_Affiches(*F)).toStdString(), Texte_Ids(Attendus).toStdString());
        EXPECT_EQ(F->Lit_Table_Et_Archive(), C.Archive);
        // The list holds only what the server picked for the selection.
        EXPECT_EQ(F->Transfert->Nombre_Lignes(), Attendus.size());
        EXPECT_TRUE(F->Panel_Pied->text().startsWith(QString::number(Attendus.size()) + " Opérations "))
            << F->Panel_Pied->text().toStdString();
    }

    // March without a year fills in this year; the year list runs from 2015 to this year.
    TFiltre_Form &W = Ouvrir();
    Choisir(W.Mois_ComboBox, "Mars");
    EXPECT_EQ(W.Annee_ComboBox->currentText(), QString::number(Annee));
    EXPECT_EQ(W.Date_Edit->text(), "//");
    QStringList Annees;
    for (int I = 0; I < W.Annee_ComboBox->count(); ++I)
        Annees << W.Annee_ComboBox->itemText(I);
    EXPECT_EQ(Annees.first(), "");
    EXPECT_EQ(Annees.value(1), "2015");
    EXPECT_EQ(Annees.last(), QString::number(Annee));
    EXPECT_EQ(Annees.size(), Annee - 2015 + 2);
    // "OK" closes the window; the selection stays.
    W.show();
    const QString Filtre = F->Transfert->Filtre();
    W.Button1->click();
    EXPECT_FALSE(W.isVisible());
    EXPECT_EQ(F->Transfert->Filtre(), Filtre);
    // A client picked fills the number, which selects its rows.
    EXPECT_FALSE(W.Client_Rechercher_Button->isEnabled()) << "no picker yet";
    F->Fenetres.Choix_Client = [](QString &Nom, QString &Numero) {
        Nom = "BENALI";
        Numero = "0661000002";
        return true;
    };
    W.Remise_A_Zero_ButtonClick();
    W.Actualiser_Entrees();
    W.Client_Rechercher_Button->click();
    EXPECT_EQ(W.Numero_Edit->text(), "0661000002");
    EXPECT_EQ(W.Client_Name_Edit->text(), "BENALI");
    EXPECT_EQ(Ids_Affiches(*F), QList<int>{4102});
    // Back to today reads the current table alone.
    F->Afficher_Operations_Du_Jour();
    EXPECT_FALSE(F->Lit_Table_Et_Archive());
    EXPECT_EQ(Ids_Affiches(*F), (QList<int>{4104, 4103, 4102, 4101}));
}

TEST_F(Filtres, Pied_Compte_Et_Totaux)
{
    struct Cas {
        const char *Nom;
        std::function<void(TFiltre_Form &)> Saisie;
        const char *Pied;
    };
    const QList<Cas> Table = {
        {"today", [](TFiltre_Form &) {}, "4 Opérations  Crédit envoyé: 1 000 DA Supplément: 20 DA Crédit reçu: 300 DA"},
        {"today without a success", [](TFiltre_Form &W) { Choisir(W.Status_ComboBox, "Echec"); }, "1 Opérations "},
        {"no row", [](TFiltre_Form &W) { W.Numero_Edit->setText("0999"); }, "0 Opérations "},
        {"archived rows count", [](TFiltre_Form &W) { Choisir(W.Annee_ComboBox, "2017"); }, "2 Opérations  Crédit envoyé: 600 DA"},
        {"every row", [](TFiltre_Form &W) { W.Button3Click(); },
         "11 Opérations  Crédit envoyé: 2 850 DA Supplément: 30 DA Crédit reçu: 300 DA Manque: 90 DA"},
    };
    for (const Cas &C : Table) {
        SCOPED_TRACE(C.Nom);
        TFiltre_Form &W = Ouvrir();
        C.Saisie(W);
        EXPECT_EQ(F->Panel_Pied->text().toStdString(), C.Pied);
    }
    // Over the archive the list reads the newest rows of the selection only; the footer
    // still counts and sums the whole selection.
    {
        TFiltre_Form &W = Ouvrir();
        F->Lignes_Archive_Max = 3;
        W.Button3Click();
        EXPECT_EQ(Ids_Affiches(*F), (QList<int>{4111, 4110, 4109}));
        EXPECT_EQ(F->Panel_Pied->text().toStdString(), Table[4].Pied);
    }
    // The engine's day selection, given as text, sums the same rows.
    Ouvrir();
    const QString Aujourdhui = QDate::currentDate().toString("dd/MM/yyyy");
    F->Panel_Pied->clear();
    F->Filtrer_Transfert("Date='" + Aujourdhui + "'", "Date='" + QDate::currentDate().toString(Qt::ISODate) + "'");
    EXPECT_TRUE(F->Panel_Pied->text().isEmpty()) << "summed once the event loop is free";
    EXPECT_TRUE(QTest::qWaitFor([&] { return F->Pied_A_Jour(); }, Attente_Max_Ms)) << "summed off the window's thread";
    EXPECT_EQ(F->Panel_Pied->text().toStdString(), Table[0].Pied);
}

// Rows that change sum the footer again off the window's thread: once for a burst of
// changes, once more for changes made while a sum ran; a sum that the clerk's new selection
// overtook does not show.
TEST_F(Filtres, Pied_Suit_Les_Lignes_Changees)
{
    TFiltre_Form &W = Ouvrir();
    TJeu_Donnees &T = *F->Transfert;
    ASSERT_EQ(F->Panel_Pied->text().toStdString(), "4 Opérations  Crédit envoyé: 1 000 DA Supplément: 20 DA Crédit reçu: 300 DA");
    // As the engine settles a row: the table, then the list.
    const auto Ecrire_Status = [&](int Id, int Status) {
        Executer("UPDATE transfert_table SET Status=? WHERE Transfert_ID=?", {Status, Id});
        const int Ligne = T.Chercher_Ligne("Transfert_ID", Id);
        ASSERT_GE(Ligne, 0);
        T.Modifier_Valeur(Ligne, "Status", Status);
    };
    const auto Calculs = [&] { return F->Mesure_Du_Pied().Calculs; };
    const auto Attendre_Pied = [&] { return QTest::qWaitFor([&] { return F->Pied_A_Jour(); }, Attente_Max_Ms); };
    QSemaphore Feu; // each sum on the footer's thread waits for one
    F->Totaux_Du_Pied().Avant_Somme = [&Feu] { Feu.acquire(); };

    // Three rows settled in one event: one sum.
    int Avant = Calculs();
    Ecrire_Status(4102, 2);
    Ecrire_Status(4104, 2);
    Ecrire_Status(4103, 5);
    EXPECT_FALSE(F->Pied_A_Jour());
    Feu.release(1);
    ASSERT_TRUE(Attendre_Pied());
    EXPECT_EQ(Calculs(), Avant + 1);
    EXPECT_EQ(F->Panel_Pied->text().toStdString(), "4 Opérations  Crédit envoyé: 1 700 DA Supplément: 20 DA Manque: 300 DA");

    // A row changed while a sum runs: one sum more after it, never two at once.
    Avant = Calculs();
    Ecrire_Status(4104, 3);
    ASSERT_TRUE(QTest::qWaitFor([&] { return F->Totaux_Du_Pied().En_Cours(); }, Attente_Max_Ms));
    Ecrire_Status(4102, 3);
    QTest::qWait(50);
    EXPECT_EQ(Calculs(), Avant) << "the sum under way holds the next";
    Feu.release(2);
    ASSERT_TRUE(Attendre_Pied());
    EXPECT_EQ(Calculs(), Avant + 2);
    EXPECT_EQ(F->Panel_Pied->text().toStdString(), "4 Opérations  Crédit envoyé: 1 000 DA Supplément: 20 DA Manque: 300 DA");

    // The clerk picks today's failures while a sum of the day runs: the failures are summed
    // at once, and the day's sum, when it ends, does not show over them.
    Avant = Calculs();
    Ecrire_Status(4101, 3);
    ASSERT_TRUE(QTest::qWaitFor([&] { return F->Totaux_Du_Pied().En_Cours(); }, Attente_Max_Ms));
    Choisir(W.Status_ComboBox, "Echec");
    EXPECT_EQ(F->Panel_Pied->text().toStdString(), "3 Opérations ");
    Feu.release(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Calculs() == Avant + 2; }, Attente_Max_Ms));
    EXPECT_TRUE(F->Pied_A_Jour());
    EXPECT_EQ(F->Panel_Pied->text().toStdString(), "3 Opérations ");
    F->Totaux_Du_Pied().Avant_Somme = {};
}

// A sum asked for the clerk's selection (a row of it changed) runs while the engine takes
// the list back to the day's rows: when it ends it does not show over the day's rows, which
// are summed after it.
TEST_F(Filtres, Pied_D_Une_Selection_Quittee_Pour_Le_Jour)
{
    TFiltre_Form &W = Ouvrir();
    Choisir(W.Status_ComboBox, "Succès");
    ASSERT_EQ(F->Panel_Pied->text().toStdString(), "1 Opérations  Crédit envoyé: 1 000 DA Supplément: 20 DA");
    QSemaphore Feu; // each sum on the footer's thread waits for one
    F->Totaux_Du_Pied().Avant_Somme = [&Feu] { Feu.acquire(); };
    const auto Remettre = qScopeGuard([&] {
        Feu.release(100);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !F->Totaux_Du_Pied().En_Cours(); }, Attente_Max_Ms));
        F->Totaux_Du_Pied().Avant_Somme = {};
    });
    const auto Calculs = [&] { return F->Mesure_Du_Pied().Calculs; };

    Executer("UPDATE transfert_table SET Montant_Transfert=1500 WHERE Transfert_ID=4101");
    const int Ligne = F->Transfert->Chercher_Ligne("Transfert_ID", 4101);
    ASSERT_GE(Ligne, 0);
    F->Transfert->Modifier_Valeur(Ligne, "Montant_Transfert", 1500);
    ASSERT_TRUE(QTest::qWaitFor([&] { return F->Totaux_Du_Pied().En_Cours(); }, Attente_Max_Ms));
    const int Avant = Calculs();
    // The engine's day selection, as it gives it after an operation.
    F->Filtrer_Transfert("Date='" + QDate::currentDate().toString("dd/MM/yyyy") + "'",
                         "Date='" + QDate::currentDate().toString(Qt::ISODate) + "'");
    ASSERT_EQ(Ids_Affiches(*F), (QList<int>{4104, 4103, 4102, 4101}));
    Feu.release(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Calculs() == Avant + 1; }, Attente_Max_Ms));
    EXPECT_EQ(F->Panel_Pied->text().toStdString(), "1 Opérations  Crédit envoyé: 1 000 DA Supplément: 20 DA")
        << "the selection's sum is not the day's";
    EXPECT_FALSE(F->Pied_A_Jour());
    Feu.release(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return F->Pied_A_Jour(); }, Attente_Max_Ms));
    EXPECT_EQ(F->Panel_Pied->text().toStdString(), "4 Opérations  Crédit envoyé: 1 500 DA Supplément: 20 DA Crédit reçu: 300 DA");
}

// The footer's own connection dropped by the server (a restart, an idle night past
// wait_timeout): the next sum opens it anew, and the footer shows the totals with the count.
TEST_F(Filtres, Pied_Apres_Connexion_Perdue)
{
    Ouvrir();
    TTotaux_En_Fond &Fond = F->Totaux_Du_Pied();
    // The sum asked once Couper is set tells its connection's number, then waits.
    std::atomic<bool> Couper = false;
    std::atomic<qlonglong> Numero = 0;
    QSemaphore Pret, Feu;
    Fond.Avant_Somme = [&] {
        if (!Couper.exchange(false))
            return;
        QSqlDatabase Db = QSqlDatabase::database(Fond.Nom_Connexion(), false);
        QSqlQuery Q(Db);
        if (Q.exec("SELECT CONNECTION_ID()") && Q.next())
            Numero = Q.value(0).toLongLong();
        Pret.release();
        Feu.acquire();
    };
    const auto Remettre = qScopeGuard([&] {
        Feu.release(100);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !Fond.En_Cours(); }, Attente_Max_Ms));
        Fond.Avant_Somme = {};
    });
    const auto Ecrire_Montant = [&](int Montant) {
        Executer("UPDATE transfert_table SET Montant_Transfert=? WHERE Transfert_ID=4101", {Montant});
        const int Ligne = F->Transfert->Chercher_Ligne("Transfert_ID", 4101);
        ASSERT_GE(Ligne, 0);
        F->Transfert->Modifier_Valeur(Ligne, "Montant_Transfert", Montant);
    };
    // A first sum opens the thread's connection.
    Ecrire_Montant(1200);
    ASSERT_TRUE(QTest::qWaitFor([&] { return F->Pied_A_Jour(); }, Attente_Max_Ms));
    ASSERT_EQ(F->Panel_Pied->text().toStdString(), "4 Opérations  Crédit envoyé: 1 200 DA Supplément: 20 DA Crédit reçu: 300 DA");

    // The server drops it just before the next sum.
    Couper = true;
    Ecrire_Montant(1500);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Pret.tryAcquire(); }, Attente_Max_Ms));
    ASSERT_GT(Numero.load(), 0);
    Executer("KILL CONNECTION " + QString::number(Numero.load()));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            QSqlQuery Q(Base());
            return Q.exec("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID = " + QString::number(Numero.load()))
                   && Q.next() && Q.value(0).toInt() == 0;
        },
        5000));
    Feu.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return F->Pied_A_Jour(); }, Attente_Max_Ms));
    EXPECT_EQ(F->Panel_Pied->text().toStdString(), "4 Opérations  Crédit envoyé: 1 500 DA Supplément: 20 DA Crédit reçu: 300 DA");
}

TEST_F(Filtres, Export_Excel_De_La_Grille_Telle_Qu_Affichee)
{
    Ouvrir_Export_Excel = false;
    TFiltre_Form &W = Ouvrir();
    Choisir(W.Operateur_ComboBox, "Mobilis"); // today's 4104 and 4102
    F->Afficher_Credits_ButtonClick();         // the balance columns hidden
    QHeaderView *Entete = F->Transf_DBGrid->horizontalHeader();
    // "Montant" moved to the front.
    int Montant = -1;
    for (int C = 0; C < F->Modele_Transfert->columnCount(); ++C)
        if (F->Modele_Transfert->headerData(C, Qt::Horizontal).toString() == "Montant")
            Montant = C;
    ASSERT_GE(Montant, 0);
    Entete->moveSection(Entete->visualIndex(Montant), 0);

    W.Boutton_ExcelClick();
    const QString Chemin = Dossier.Fichier("export.xlsx");
    ASSERT_TRUE(QFile::exists(Chemin));
    QString Erreur;
    const QMap<QString, Cellule_Xlsx> C = Lire_Classeur_Xlsx(Chemin, &Erreur);
    ASSERT_FALSE(C.isEmpty()) << Erreur.toStdString();
    QStringList Titres;
    for (char Col = 'A'; C.contains(QString(QChar(Col)) + "1"); ++Col)
        Titres << C[QString(QChar(Col)) + "1"].Texte;
    EXPECT_EQ(Titres.join(u'|').toStdString(), "Montant|Utilisateur|Mode|Client|Numéro|Date & Heure|Différence|Status|Message opérateur|Opérateur");
    // The rows in the grid's order, amounts as numbers in the grid's format.
    EXPECT_TRUE(C["A2"].Nombre);
    EXPECT_EQ(C["A2"].Texte, "200");
    EXPECT_EQ(C["A2"].Format, "# ### ### ##0\" DA\"");
    EXPECT_EQ(C["A3"].Texte, "500");
    EXPECT_EQ(C["E2"].Texte, "0661000004");
    EXPECT_FALSE(C["E2"].Nombre);
    EXPECT_EQ(C["H3"].Texte, "Échec");
    EXPECT_FALSE(C.contains("A4")) << "only the rows passing the selection";

    // A program folder that can't be written sends the file to the documents folder.
    // (Taken away for a moment: permissions do not stop every user.)
    const QString Programme = Dossier.Chemin().chopped(1);
    ASSERT_TRUE(QDir().rename(Programme, Programme + "_absent"));
    const QString Ailleurs = Chemin_Export_Excel();
    ASSERT_TRUE(QDir().rename(Programme + "_absent", Programme));
    EXPECT_FALSE(Ailleurs.startsWith(Dossier.Chemin())) << Ailleurs.toStdString();
    EXPECT_TRUE(Ailleurs.endsWith("/export.xlsx"));
}

// The desktop opens the workbook, or has no program for it: then the clerk is told where
// the workbook was written, with its full path. The opener is asked in both cases.
TEST_F(Filtres, Export_Excel_Sans_Programme_Pour_L_Ouvrir)
{
    const QByteArray Sans_Ouverture = qgetenv("TELVANE_EXCEL_SANS_OUVERTURE");
    qunsetenv("TELVANE_EXCEL_SANS_OUVERTURE");
    Ouvrir_Export_Excel = true;
    const auto Remettre = qScopeGuard([&] {
        Definir_Ouvreur_Fichier({});
        if (!Sans_Ouverture.isNull())
            qputenv("TELVANE_EXCEL_SANS_OUVERTURE", Sans_Ouverture);
    });
    TFiltre_Form &W = Ouvrir();
    const QString Chemin = QFileInfo(Dossier.Fichier("export.xlsx")).absoluteFilePath();
    struct Cas {
        const char *Nom;
        bool Ouvert;
        QStringList Messages;
    };
    const Cas Table[] = {
        {"ouvert par le bureau", true, {}},
        {"aucun programme", false,
         {"Le classeur a été enregistré dans « " + QDir::toNativeSeparators(Chemin)
          + " », mais aucun programme de cet ordinateur ne sait l'ouvrir."}},
    };
    for (const Cas &C : Table) {
        SCOPED_TRACE(C.Nom);
        QStringList Ouverts;
        Definir_Ouvreur_Fichier([&](const QString &P) {
            Ouverts << QFileInfo(P).absoluteFilePath();
            return C.Ouvert;
        });
        Repondeur_Scripte Repondeur;
        W.Boutton_ExcelClick();
        EXPECT_TRUE(QFile::exists(Chemin));
        EXPECT_EQ(Ouverts, QStringList{Chemin});
        EXPECT_EQ(Repondeur.Textes(), C.Messages);
        for (const Demande_Dialogue &D : Repondeur.Demandes())
            EXPECT_EQ(D.Genre, Genre_Dialogue::Avertissement);
    }
}

// The desktop's own opener, played by a stand-in `xdg-open` first on the PATH: given the
// workbook's full path, it ends in failure (no program for .xlsx), succeeds, or is not there
// at all. Only a failure or a missing opener brings the message, and the export's progress
// box is closed by then (the failing opener takes long enough for it to show otherwise).
TEST_F(Filtres, Export_Excel_Ouvreur_Du_Bureau)
{
    const QByteArray Sans_Ouverture = qgetenv("TELVANE_EXCEL_SANS_OUVERTURE");
    const QByteArray Path = qgetenv("PATH");
    qunsetenv("TELVANE_EXCEL_SANS_OUVERTURE");
    Ouvrir_Export_Excel = true;
    Definir_Ouvreur_Fichier({});
    const auto Remettre = qScopeGuard([&] {
        qputenv("PATH", Path);
        Installer_Repondeur_Par_Defaut();
        if (!Sans_Ouverture.isNull())
            qputenv("TELVANE_EXCEL_SANS_OUVERTURE", Sans_Ouverture);
    });
    TFiltre_Form &W = Ouvrir();
    const QString Chemin = QFileInfo(Dossier.Fichier("export.xlsx")).absoluteFilePath();
    const QString Message = "Export Excel | Le classeur a été enregistré dans « " + QDir::toNativeSeparators(Chemin)
                            + " », mais aucun programme de cet ordinateur ne sait l'ouvrir.";
    struct Cas {
        const char *Nom;
        const char *Script; // null: no opener on the PATH
        QStringList Messages;
    };
    const Cas Table[] = {
        {"no program for .xlsx", "sleep 0.7\nexit 3\n", {Message}},
        {"opened", "exit 0\n", {}},
        {"no opener", nullptr, {Message}},
    };
    for (const Cas &C : Table) {
        SCOPED_TRACE(C.Nom);
        QTemporaryDir Bureau;
        ASSERT_TRUE(Bureau.isValid());
        const QString Arguments = Bureau.filePath("arguments");
        if (C.Script) {
            QFile Ouvreur(Bureau.filePath("xdg-open"));
            ASSERT_TRUE(Ouvreur.open(QIODevice::WriteOnly));
            Ouvreur.write("#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + QFile::encodeName(Arguments) + "'\n" + C.Script);
            Ouvreur.close();
            Ouvreur.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            qputenv("PATH", QFile::encodeName(Bureau.path()) + ':' + Path);
        } else {
            qputenv("PATH", QFile::encodeName(Bureau.path()));
        }
        QStringList Messages;
        bool Progression_Visible = false;
        Definir_Repondeur_Dialogue([&](const Demande_Dialogue &D) {
            Messages << D.Titre + " | " + D.Texte;
            for (const QProgressDialog *P : F->findChildren<QProgressDialog *>())
                Progression_Visible = Progression_Visible || P->isVisible();
            return D.Defaut;
        });
        QFile::remove(Chemin);
        W.Boutton_ExcelClick();
        EXPECT_TRUE(QFile::exists(Chemin));
        EXPECT_EQ(Messages, C.Messages);
        EXPECT_FALSE(Progression_Visible) << "the progress box hides the message";
        if (C.Script) {
            QFile Lus(Arguments);
            EXPECT_TRUE(Lus.open(QIODevice::ReadOnly)) << "the opener is run";
            EXPECT_EQ(QString::fromUtf8(Lus.readAll()).toStdString(), (Chemin + "\n").toStdString())
                << "the full path, as one argument";
        }
    }
}

// A selection over the table and its archive read by pages of three rows: the export
// writes the whole selection from the first page on; the grid reaching its last row reads
// the next page after the rows shown, which stay as they are, and the cursor keeps its row.
// The archive holds two rows numbered 4106 (an archive taken over from an older
// installation), which fall across a page's end, and a row dated today as the table's are.
TEST_F(Filtres, Selection_Lue_Par_Pages)
{
    Ouvrir_Export_Excel = false;
    const QString Archive = "INSERT INTO transfert_archive_table (Transfert_ID, Operateur_ID, Mode_ID, Correspondant_Num, Status, "
                            "Montant_Transfert, Supplement, Choix, Date, Heure) VALUES (?, 7, 1, ?, 3, 123, 0, 'FLEXY', ?, '10:00:00')";
    Executer(Archive, {4106, "0770000106", Jour(-4)});
    Executer(Archive, {4100, "0770000100", Jour(0)});
    // The whole selection, newest first, as number and phone number.
    QList<std::pair<int, QString>> Attendus = {{4106, "0770000106"}, {4100, "0770000100"}};
    for (const Ligne_Test &L : Lignes())
        if (L.Choix)
            Attendus << std::pair{L.Id, QString(L.Numero)};
    std::stable_sort(Attendus.begin(), Attendus.end(), [](const auto &A, const auto &B) { return A.first > B.first; });
    QList<int> Ids_Attendus;
    for (const auto &[Id, Numero] : Attendus)
        Ids_Attendus << Id;
    const auto Lignes_Affichees = [&] {
        QList<std::pair<int, QString>> L;
        for (int P = 0; P < F->Transfert->RecordCount(); ++P) {
            const int Ligne = F->Transfert->Ligne_A_La_Position(P);
            L << std::pair{F->Transfert->Valeur(Ligne, "Transfert_ID").toInt(), F->Transfert->Texte(Ligne, "Correspondant_Num")};
        }
        return L;
    };
    const std::string Pied = "13 Opérations  Crédit envoyé: 2 850 DA Supplément: 30 DA Crédit reçu: 300 DA Manque: 90 DA";

    TFiltre_Form &W = Ouvrir();
    F->Lignes_Archive_Max = 3;
    W.Button3Click();
    ASSERT_EQ(Ids_Affiches(*F), (QList<int>{4111, 4110, 4109}));
    ASSERT_TRUE(F->Selection_Coupee());
    EXPECT_EQ(F->Panel_Pied->text().toStdString(), Pied);

    // The export holds every row of the selection, in order, formatted as the grid's.
    const QString Chemin = F->Exporter_Grille_Excel();
    QString Erreur;
    const QMap<QString, Cellule_Xlsx> C = Lire_Classeur_Xlsx(Chemin, &Erreur);
    ASSERT_FALSE(C.isEmpty()) << Erreur.toStdString();
    ASSERT_EQ(C["D1"].Texte, "Numéro");
    // (The two rows of one number come in either order.)
    QHash<QString, int> Numero_Id;
    for (const auto &[Id, Numero] : Attendus)
        Numero_Id.insert(Numero, Id);
    QList<int> Ids_Exportes;
    QStringList Numeros_Exportes, Numeros_Attendus;
    for (int R = 2; C.contains("D" + QString::number(R)); ++R) {
        Numeros_Exportes << C["D" + QString::number(R)].Texte;
        Ids_Exportes << Numero_Id.value(Numeros_Exportes.last(), -1);
    }
    for (const auto &[Id, Numero] : Attendus)
        Numeros_Attendus << Numero;
    EXPECT_EQ(Texte_Ids(Ids_Exportes).toStdString(), Texte_Ids(Ids_Attendus).toStdString());
    Numeros_Exportes.sort();
    Numeros_Attendus.sort();
    EXPECT_EQ(Numeros_Exportes.join(u',').toStdString(), Numeros_Attendus.join(u',').toStdString());
    const QString Derniere = QString::number(Attendus.size() + 1);
    EXPECT_EQ(C["J" + Derniere].Texte, "Échec") << "calculated fields of a page read for the export";
    EXPECT_EQ(C["E" + Derniere].Texte, "123");
    EXPECT_EQ(C["E" + Derniere].Format, "# ### ### ##0\" DA\"");
    EXPECT_TRUE(F->Selection_Coupee()) << "the export leaves the list as it was";
    EXPECT_EQ(Ids_Affiches(*F), (QList<int>{4111, 4110, 4109}));

    // A grid showing a few rows: its last row in sight reads the next page; each move to
    // the end reads more, never again what is shown.
    F->show();
    const int Hauteur = F->Transf_DBGrid->verticalHeader()->defaultSectionSize();
    F->Transf_DBGrid->setFixedHeight(F->Transf_DBGrid->horizontalHeader()->height() + 4 * Hauteur + Hauteur / 2);
    QSignalSpy Remises(F->Modele_Transfert, &QAbstractItemModel::modelReset);
    F->Transfert->Definir_RecNo(2);
    EXPECT_TRUE(QTest::qWaitFor([&] { return F->Transfert->RecordCount() > 3; }, Attente_Max_Ms));
    EXPECT_EQ(F->Transfert->RecNo(), 2);
    int Tours = 0;
    for (; F->Selection_Coupee() && Tours < 10; ++Tours) {
        const QList<std::pair<int, QString>> Avant = Lignes_Affichees();
        QTest::keyClick(F->Transf_DBGrid, Qt::Key_End, Qt::ControlModifier);
        const int Ligne_Courante = F->Transfert->Ligne_Courante();
        ASSERT_TRUE(QTest::qWaitFor([&] { return F->Transfert->RecordCount() > Avant.size(); }, Attente_Max_Ms)) << "turn " << Tours;
        EXPECT_EQ(Lignes_Affichees().mid(0, Avant.size()), Avant);
        EXPECT_EQ(F->Transfert->Ligne_Courante(), Ligne_Courante) << "the cursor keeps its row";
        EXPECT_EQ(F->Transfert->RecNo(), Avant.size());
        EXPECT_EQ(F->Panel_Pied->text().toStdString(), Pied);
    }
    EXPECT_EQ(Tours, 2) << "a page for each move to the end";
    EXPECT_FALSE(F->Selection_Coupee());
    EXPECT_EQ(Remises.count(), 0) << "rows added, the rows shown not read again";
    EXPECT_EQ(Texte_Ids(Ids_Affiches(*F)).toStdString(), Texte_Ids(Ids_Attendus).toStdString());
    QList<std::pair<int, QString>> Affichees = Lignes_Affichees(), Toutes = Attendus;
    std::sort(Affichees.begin(), Affichees.end());
    std::sort(Toutes.begin(), Toutes.end());
    EXPECT_EQ(Affichees, Toutes) << "each row once";
    // Whole, the list counts itself.
    F->Calculer_Pied();
    EXPECT_EQ(F->Panel_Pied->text().toStdString(), Pied);
}

// A long export shows the rows written of the whole selection as it goes, page after page;
// "Annuler" stops it and leaves no workbook of it: the file of an earlier export stays as
// it was, nothing half-written is left beside it, and the list stays as it was.
TEST_F(Filtres, Export_Long_Progression_Et_Annulation)
{
    Ouvrir_Export_Excel = false;
    TFiltre_Form &W = Ouvrir();
    F->Lignes_Archive_Max = 3;
    W.Button3Click();
    ASSERT_TRUE(F->Selection_Coupee());
    const QString Chemin = Chemin_Export_Excel();
    const QDir Dossier_Export = QFileInfo(Chemin).dir();
    QFile::remove(Chemin);
    // The progress as the export shows it, read whenever the export lets events through;
    // "Annuler" pressed once Annuler_Apres texts were seen.
    QStringList Etapes;
    int Annuler_Apres = -1;
    QTimer Observateur;
    Observateur.setInterval(0);
    QObject::connect(&Observateur, &QTimer::timeout, [&] {
        auto *P = F->findChild<QProgressDialog *>("Progression_Export");
        if (!P)
            return;
        if (Etapes.isEmpty() || Etapes.last() != P->labelText())
            Etapes << P->labelText();
        if (Annuler_Apres >= 0 && Etapes.size() >= Annuler_Apres)
            P->cancel();
    });
    Observateur.start();

    ASSERT_EQ(F->Exporter_Grille_Excel(), Chemin);
    QString Erreur;
    const QMap<QString, Cellule_Xlsx> C = Lire_Classeur_Xlsx(Chemin, &Erreur);
    ASSERT_FALSE(C.isEmpty()) << Erreur.toStdString();
    int Ecrites = 0;
    while (C.contains("D" + QString::number(Ecrites + 2)))
        ++Ecrites;
    ASSERT_GT(Ecrites, 3 * F->Lignes_Archive_Max) << "several pages";
    const QRegularExpression Forme("^Lignes écrites : (\\d+) sur (\\d+)$");
    int Precedent = -1;
    for (const QString &E : Etapes) {
        const QRegularExpressionMatch M = Forme.match(E);
        ASSERT_TRUE(M.hasMatch()) << E.toStdString();
        EXPECT_EQ(M.captured(2).toInt(), Ecrites) << "of the whole selection, not of the rows loaded";
        EXPECT_GT(M.captured(1).toInt(), Precedent);
        Precedent = M.captured(1).toInt();
    }
    EXPECT_GE(Etapes.size(), Ecrites / F->Lignes_Archive_Max) << Etapes.join(u'|').toStdString();
    EXPECT_EQ(Precedent, Ecrites);
    EXPECT_EQ(Dossier_Export.entryList({"export.xlsx*"}, QDir::Files | QDir::Hidden), QStringList{"export.xlsx"});

    // Stopped after its first page: the earlier workbook stays whole.
    QFile Fichier(Chemin);
    ASSERT_TRUE(Fichier.open(QIODevice::ReadOnly));
    const QByteArray Avant = Fichier.readAll();
    Fichier.close();
    Etapes.clear();
    Annuler_Apres = 2;
    EXPECT_EQ(F->Exporter_Grille_Excel(), QString());
    ASSERT_TRUE(Fichier.open(QIODevice::ReadOnly));
    EXPECT_EQ(Fichier.readAll(), Avant);
    Fichier.close();
    EXPECT_EQ(Dossier_Export.entryList({"export.xlsx*"}, QDir::Files | QDir::Hidden), QStringList{"export.xlsx"});
    // With no earlier workbook, nothing under the name.
    QFile::remove(Chemin);
    Etapes.clear();
    EXPECT_EQ(F->Exporter_Grille_Excel(), QString());
    EXPECT_FALSE(QFile::exists(Chemin));
    EXPECT_TRUE(Dossier_Export.entryList({"export.xlsx*"}, QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_TRUE(F->Selection_Coupee()) << "the list stays as it was";
    EXPECT_EQ(Ids_Affiches(*F), (QList<int>{4111, 4110, 4109}));
}

// Each opening of the calendar shows and highlights the field's date, or today while the
// field is incomplete. The window is built under a default week that starts on Monday, as
// on a French machine: the calendar's own week starts on Saturday, and setting it moved the
// days but not the highlight.
TEST_F(Filtres, Calendrier_Ouvert_Sur_La_Date_Du_Champ)
{
    const QLocale Avant;
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    TFiltre_Form &W = Ouvrir();
    QLocale::setDefault(Avant);
    W.show();
    QMenu *Menu = W.Calendrier_Button->menu();
    ASSERT_NE(Menu, nullptr);
    auto *Calendrier = Menu->findChild<QCalendarWidget *>();
    ASSERT_NE(Calendrier, nullptr);
    auto *Cases = Calendrier->findChild<QTableView *>();
    ASSERT_NE(Cases, nullptr);
    EXPECT_EQ(Calendrier->locale().language(), QLocale::French);
    EXPECT_EQ(Calendrier->firstDayOfWeek(), Qt::Saturday);

    const QDate Aujourdhui = QDate::currentDate();
    const QDate Autre_Mois(Aujourdhui.addMonths(-2).year(), Aujourdhui.addMonths(-2).month(), 9);
    struct Cas {
        const char *Nom;
        std::function<void()> Remplir;
        QDate Attendue;
    };
    const QList<Cas> Table{
        {"aujourd_hui", [] {}, Aujourdhui},
        {"date_tapee",
         [&] {
             W.Date_Edit->clear();
             W.Date_Edit->setFocus();
             W.Date_Edit->home(false);
             QTest::keyClicks(W.Date_Edit, Autre_Mois.toString("ddMMyyyy"));
             EXPECT_EQ(W.Date_Edit->text(), Autre_Mois.toString("dd/MM/yyyy"));
         },
         Autre_Mois},
        {"champ_vide", [&] { W.Button3->click(); }, Aujourdhui},
    };
    ASSERT_EQ(W.Date_Edit->text(), Aujourdhui.toString("dd/MM/yyyy"));
    for (const Cas &C : Table) {
        SCOPED_TRACE(C.Nom);
        C.Remplir();
        Menu->popup(W.Calendrier_Button->mapToGlobal(QPoint(0, W.Calendrier_Button->height())));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Menu));
        EXPECT_EQ(Calendrier->selectedDate().toString(Qt::ISODate).toStdString(), C.Attendue.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(Calendrier->yearShown(), C.Attendue.year());
        EXPECT_EQ(Calendrier->monthShown(), C.Attendue.month());
        const QModelIndexList Surlignee = Cases->selectionModel()->selectedIndexes();
        ASSERT_EQ(Surlignee.size(), 1);
        EXPECT_EQ(Cases->model()->data(Surlignee.first()).toInt(), C.Attendue.day());
        Menu->close();
    }
}

TEST_F(Filtres, Image_Fenetre_Filtree)
{
    TFiltre_Form &W = Ouvrir();
    F->show();
    F->Rechercher_ButtonClick();
    Choisir(W.Annee_ComboBox, "2017");
    W.Text_Edit->setText("A");
    ASSERT_TRUE(W.isVisible());
    ASSERT_EQ(F->size(), QSize(1366, 768));
    QImage Image = F->grab().toImage();
    QPainter P(&Image);
    P.drawPixmap(W.geometry().topLeft() - F->geometry().topLeft(), W.grab());
    P.end();
    EXPECT_TRUE(Image.save(QCoreApplication::applicationDirPath() + "/Main_Form_Filtre.png"));
}
