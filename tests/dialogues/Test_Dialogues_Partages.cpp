// Shared dialogs and interface procedures: grid layouts in DBGrid.ini, the large
// confirmation, the long-text viewer, the wait splash, wilayas, timers, time stamps.
#include "Environnement_Test.h"

#include "common/Fontions_Procedures_Unit.h"
#include "common/Message2_Unit.h"
#include "common/ShowMessage_Unit.h"
#include "common/Wait_Unit.h"
#include "data/Procedures_Grille.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTableView>
#include <QTest>
#include <QElapsedTimer>
#include <QTimer>

namespace {

// Runs Action on the first visible top-level widget of type T once the modal loop that
// shows it is running; a dialog that never shows is closed so that the test ends.
template <typename T>
void Quand_Visible(std::function<void(T *)> Action, int Essais = 50)
{
    // The dialog only shows once the caller enters its modal loop, after this function returns, so
    // each try runs from a 10 ms single shot and schedules the next; the default 50 gives 51 looks
    // in all. Action is captured by value because the lambda outlives this call. On giving up, the
    // failure is recorded and the active modal widget is closed, so the blocked call returns and
    // the test ends.
    QTimer::singleShot(10, [Action, Essais] {
        for (QWidget *W : QApplication::topLevelWidgets())
            if (auto *F = qobject_cast<T *>(W); F && F->isVisible()) {
                Action(F);
                return;
            }
        if (Essais > 0) {
            Quand_Visible<T>(Action, Essais - 1);
            return;
        }
        ADD_FAILURE() << "the dialog was not shown";
        if (QWidget *Modal = QApplication::activeModalWidget())
            Modal->close();
    });
}

// Builds one column; the title is read as UTF-8 so that accented titles keep their letters.
Colonne_Grille Colonne(const char *Champ, const char *Titre, Qt::Alignment Alignement, Style_Police Style,
                       Qt::Alignment Alignement_Titre, Style_Police Style_Titre, int Largeur)
{
    Colonne_Grille C;
    C.FieldName = Champ;
    C.Titre = QString::fromUtf8(Titre);
    C.Alignement = Alignement;
    C.Style = Style;
    C.Alignement_Titre = Alignement_Titre;
    C.Style_Titre = Style_Titre;
    C.Largeur = Largeur;
    return C;
}

// The real windows for one wiring test, in place of the default answerer.
struct Dialogues_Reels {
    // An empty answerer lets the real windows show; the destructor puts the default back even when
    // an ASSERT leaves the test early.
    Dialogues_Reels() { Definir_Repondeur_Dialogue({}); }
    ~Dialogues_Reels() { Installer_Repondeur_Par_Defaut(); }
};

// Four font flags; written as text they give 0000 for Normal and 1000 for Gras, one character per
// flag.
const Style_Police Normal{};
const Style_Police Gras{true, false, false, false};

// A grid over a data set, as the list windows build theirs.
class Grille_Test : public ::testing::Test {
protected:
    // One row over three fields; the view's object name is the section that is read from and
    // written to DBGrid.ini.
    void SetUp() override
    {
        Jeu.Definir_Champs({{"Nom_Du_User_Calcule", QMetaType::QString},
                            {"Correspondant_Num", QMetaType::QString},
                            {"Montant_Transfert", QMetaType::Double}});
        Jeu.Ajouter_Ligne({{"Nom_Du_User_Calcule", "ADMIN"}, {"Correspondant_Num", "0661112233"}, {"Montant_Transfert", 100}});
        Grille.setObjectName("Transf_DBGrid");
        // The model is a child of the view, so the view deletes it; Grille is declared after Jeu,
        // so the model is destroyed before the data set it reads.
        Modele = new TModele_Grille(&Jeu, &Grille);
        Modele->Attacher_Vue(&Grille);
        Modele->Definir_Colonnes(Colonnes_Fenetre());
    }

    // These are the window's columns with their default widths 81, 130 and 76, used both to build
    // the grids and as the values a load must keep.
    static QList<Colonne_Grille> Colonnes_Fenetre()
    {
        return {Colonne("Nom_Du_User_Calcule", "Utilisateur", Qt::AlignLeft, Gras, Qt::AlignLeft, Gras, 81),
                Colonne("Correspondant_Num", "Numéro", Qt::AlignHCenter, Gras, Qt::AlignHCenter,
                        {true, false, true, false}, 130),
                Colonne("Montant_Transfert", "Montant", Qt::AlignLeft, Normal, Qt::AlignRight, Gras, 76)};
    }

    Dossier_Programme_Temporaire Dossier;
    TJeu_Donnees Jeu;
    QTableView Grille;
    TModele_Grille *Modele = nullptr;
};

} // namespace

// ----- Grid layouts ------------------------------------------------------------------------------

TEST_F(Grille_Test, Enregistrement_Puis_Restauration_Dans_L_Ordre_Vu)
{
    // Definir_Colonnes applies the widths to the header.
    EXPECT_EQ(Grille.horizontalHeader()->sectionSize(1), 130);
    // The clerk moves the amount to the front and widens it.
    Grille.horizontalHeader()->moveSection(2, 0);
    Grille.horizontalHeader()->resizeSection(2, 90);
    // The file lists the columns in the order seen: index 0 is the amount at 90, then the user at
    // 81 and the number at 130, with G, D and C for left, right and centre.
    Enregistrer_Colonnes_Grille(&Grille);

    EXPECT_EQ(QString::fromUtf8(Dossier.Lire("DBGrid.ini")).trimmed(),
              QString::fromUtf8("[Transf_DBGrid]\n"
                                "FieldName0=Montant_Transfert\nFontStyle0=0000\nTitleName0=Montant\n"
                                "TitleFontStyle0=1000\nTitleAlignment0=D\nAlignment0=G\n0=90\n"
                                "FieldName1=Nom_Du_User_Calcule\nFontStyle1=1000\nTitleName1=Utilisateur\n"
                                "TitleFontStyle1=1000\nTitleAlignment1=G\nAlignment1=G\n1=81\n"
                                "FieldName2=Correspondant_Num\nFontStyle2=1000\nTitleName2=Numéro\n"
                                "TitleFontStyle2=1010\nTitleAlignment2=C\nAlignment2=C\n2=130"));

    // The next opening: a grid built with the window's columns gets the saved layout.
    QTableView Nouvelle;
    Nouvelle.setObjectName("Transf_DBGrid");
    // Loading reorders the model's columns to the saved order and puts each header section back in
    // its logical place, so each visual index equals its logical index and the widths follow the
    // file.
    TModele_Grille M(&Jeu);
    M.Attacher_Vue(&Nouvelle);
    M.Definir_Colonnes(Colonnes_Fenetre());
    Charger_Colonnes_Grille(&Nouvelle);
    const QList<Colonne_Grille> C = M.Colonnes();
    ASSERT_EQ(C.size(), 3);
    EXPECT_EQ(C[0].FieldName, "Montant_Transfert");
    EXPECT_EQ(C[0].Titre, "Montant");
    EXPECT_EQ(C[0].Alignement_Titre, Qt::AlignRight);
    EXPECT_EQ(C[0].Style, Normal);
    EXPECT_EQ(C[1].FieldName, "Nom_Du_User_Calcule");
    EXPECT_EQ(C[2].FieldName, "Correspondant_Num");
    EXPECT_EQ(C[2].Titre, QString::fromUtf8("Numéro"));
    EXPECT_EQ(C[2].Style_Titre, (Style_Police{true, false, true, false}));
    EXPECT_EQ(C[2].Alignement, Qt::AlignHCenter);
    for (int I = 0; I < 3; ++I)
        EXPECT_EQ(Nouvelle.horizontalHeader()->visualIndex(I), I);
    EXPECT_EQ(Nouvelle.horizontalHeader()->sectionSize(0), 90);
    EXPECT_EQ(Nouvelle.horizontalHeader()->sectionSize(1), 81);
    EXPECT_EQ(Nouvelle.horizontalHeader()->sectionSize(2), 130);
    // Column 0 now reads the amount field, and the only row gives 100.
    EXPECT_EQ(M.data(M.index(0, 0)).toString(), "100");
    EXPECT_EQ(M.headerData(0, Qt::Horizontal).toString(), "Montant");
    // Only the horizontal part of the title alignment is compared.
    EXPECT_EQ(M.headerData(0, Qt::Horizontal, Qt::TextAlignmentRole).toInt() & Qt::AlignHorizontal_Mask,
              int(Qt::AlignRight));
}

TEST_F(Grille_Test, Sans_Section_Colonnes_Gardees_Largeur_100)
{
    // The file has no section for this grid: the columns stay as built, yet each width becomes 100
    // instead of 81, 130 and 76.
    Dossier.Ecrire("DBGrid.ini", "[User_DBGrid]\nFieldName0=Nom\n0=250\n");
    Charger_Colonnes_Grille(&Grille);
    const QList<Colonne_Grille> C = Modele->Colonnes();
    const QList<Colonne_Grille> Avant = Colonnes_Fenetre();
    ASSERT_EQ(C.size(), 3);
    for (int I = 0; I < 3; ++I) {
        SCOPED_TRACE(I);
        EXPECT_EQ(C[I].FieldName, Avant[I].FieldName);
        EXPECT_EQ(C[I].Titre, Avant[I].Titre);
        EXPECT_EQ(C[I].Style, Avant[I].Style);
        EXPECT_EQ(C[I].Alignement, Avant[I].Alignement);
        EXPECT_EQ(Grille.horizontalHeader()->sectionSize(I), 100);
    }
}

TEST_F(Grille_Test, Section_Partielle_Ou_Abimee)
{
    // Keys missing, empty or damaged leave that part of the column as it was.
    Dossier.Ecrire("DBGrid.ini", "[transf_dbgrid]\nTitleName0=Caissier\nFieldName0=\n0=abc\n"
                                 "FontStyle1=1x11\nAlignment1=Z\n1=55\n"
                                 "TitleAlignment2=C\nFieldName7=Trop\n");
    // The section name matches whatever its case. Column 0 takes the new title but keeps its field
    // because FieldName is empty, and abc gives width 100. Column 1 reads 1x11 as flags 1, 0, 1, 1
    // and the unknown Z as left, with width 55. Column 2 takes the centred title and, with no
    // width key, 100. FieldName7 has no column and changes nothing.
    Charger_Colonnes_Grille(&Grille);
    const QList<Colonne_Grille> C = Modele->Colonnes();
    ASSERT_EQ(C.size(), 3);
    EXPECT_EQ(C[0].FieldName, "Nom_Du_User_Calcule");
    EXPECT_EQ(C[0].Titre, "Caissier");
    EXPECT_EQ(Grille.horizontalHeader()->sectionSize(0), 100);
    EXPECT_EQ(C[1].Style, (Style_Police{true, false, true, true}));
    EXPECT_EQ(C[1].Alignement, Qt::AlignLeft);
    EXPECT_EQ(Grille.horizontalHeader()->sectionSize(1), 55);
    EXPECT_EQ(C[2].Alignement_Titre, Qt::AlignHCenter);
    EXPECT_EQ(C[2].Titre, "Montant");
    EXPECT_EQ(Grille.horizontalHeader()->sectionSize(2), 100);
}

// The overloads by section name work on a plain list of columns with no view: the two default
// columns read back their field, alignment and width from the file.
TEST(Dialogues_Partages, Colonnes_Sans_Grille)
{
    Dossier_Programme_Temporaire Dossier;
    QList<Colonne_Grille> Colonnes{Colonne("Nom", "Nom", Qt::AlignLeft, Gras, Qt::AlignLeft, Gras, 120),
                                   Colonne("Numero_Espace", "Numéro", Qt::AlignRight, Normal, Qt::AlignLeft, Gras, 80)};
    Enregistrer_Colonnes_Grille("Client_DBGrid", Colonnes);
    QList<Colonne_Grille> Lues{Colonne_Grille(), Colonne_Grille()};
    Charger_Colonnes_Grille("Client_DBGrid", Lues);
    EXPECT_EQ(Lues[1].FieldName, "Numero_Espace");
    EXPECT_EQ(Lues[1].Alignement, Qt::AlignRight);
    EXPECT_EQ(Lues[0].Largeur, 120);
}

TEST(Dialogues_Partages, Fichier_Illisible_Sans_Erreur_Ni_Message)
{
    Dossier_Programme_Temporaire Dossier;
    Repondeur_Scripte Repondeur;
    // A folder in place of the file: it can be neither read nor written.
    ASSERT_TRUE(QDir().mkdir(Dossier.Fichier("DBGrid.ini")));
    QList<Colonne_Grille> Colonnes{Colonne("Nom", "Nom", Qt::AlignLeft, Gras, Qt::AlignLeft, Gras, 120)};
    // Both calls neither throw nor ask anything, and the columns keep their values.
    EXPECT_NO_THROW(Enregistrer_Colonnes_Grille("Client_DBGrid", Colonnes));
    EXPECT_NO_THROW(Charger_Colonnes_Grille("Client_DBGrid", Colonnes));
    EXPECT_EQ(Colonnes[0].FieldName, "Nom");
    EXPECT_TRUE(Repondeur.Demandes().isEmpty());
}

TEST(Dialogues_Partages, Styles_Et_Alignements_En_Texte)
{
    // Each flag is one character, in order, either 1 or 0.
    EXPECT_EQ(Style_Police_Vers_Texte({true, false, true, false}), "1010");
    EXPECT_EQ(Style_Police_Vers_Texte({}), "0000");
    EXPECT_EQ(Style_Police_Vers_Texte({false, true, false, true}), "0101");
    const struct {
        const char *Texte;
        Style_Police Style;
    } Styles[] = {
        {"0100", {false, true, false, false}}, {"1", {true, false, false, false}},   {"", {}},
        {"1x11", {true, false, true, true}},   {"2222", {}},                         {"11111", {true, true, true, true}},
        {" 1", {false, true, false, false}},
    };
    // When reading, a position is set only by a 1 there: a short text leaves the rest clear,
    // characters past the fourth are ignored, and the leading space in " 1" takes the first place.
    for (const auto &C : Styles) {
        SCOPED_TRACE(C.Texte);
        EXPECT_EQ(Texte_Vers_Style_Police(C.Texte), C.Style);
    }
    EXPECT_EQ(Alignement_Vers_Texte(Qt::AlignLeft), "G");
    EXPECT_EQ(Alignement_Vers_Texte(Qt::AlignRight), "D");
    EXPECT_EQ(Alignement_Vers_Texte(Qt::AlignHCenter), "C");
    // Only the horizontal part is written, so right with vertical centre gives D.
    EXPECT_EQ(Alignement_Vers_Texte(Qt::AlignRight | Qt::AlignVCenter), "D");
    const struct {
        const char *Texte;
        Qt::Alignment Alignement;
    } Alignements[] = {{"G", Qt::AlignLeft}, {"D", Qt::AlignRight}, {"C", Qt::AlignHCenter},
                       {"X", Qt::AlignLeft}, {"", Qt::AlignLeft},   {"d", Qt::AlignLeft}};
    // Reading knows only the capitals G, D and C; anything else, whether empty or lower case,
    // gives left.
    for (const auto &C : Alignements) {
        SCOPED_TRACE(C.Texte);
        EXPECT_EQ(Texte_Vers_Alignement(C.Texte), C.Alignement);
    }
}

// ----- Wilayas, time stamps, caret, timers -------------------------------------------------------------

TEST(Dialogues_Partages, Wilayas)
{
    QComboBox Liste;
    Liste.addItem("ancien");
    // The old item is dropped: the list holds one blank entry and then 48 entries of the form
    // "code name", so an entry's index equals its code.
    Remplir_Liste_Wilayas(&Liste);
    ASSERT_EQ(Liste.count(), 49);
    EXPECT_EQ(Liste.itemText(0), "  ");
    EXPECT_EQ(Liste.itemText(1), "1 Adrar");
    EXPECT_EQ(Liste.itemText(28), "28 M'Sila");
    EXPECT_EQ(Liste.itemText(34), "34 Bordj-Bou-Arreridj");
    EXPECT_EQ(Liste.itemText(48), "48 Relizane");

    const struct {
        int Code;
        const char *Nom;
    } Noms[] = {{1, "Adrar"}, {16, "Alger"}, {31, "Oran"}, {48, "Relizane"}, {0, ""}, {49, ""}, {-3, ""}};
    // Codes outside 1 to 48 give an empty name.
    for (const auto &C : Noms) {
        SCOPED_TRACE(C.Code);
        EXPECT_EQ(Get_Nom_Wilaya(C.Code), C.Nom);
    }

    TJeu_Donnees Vide;
    // On an empty data set the function defines the two fields itself before filling in the 48
    // rows.
    Remplir_Table_Wilayas(Vide);
    EXPECT_EQ(Vide.RecordCount(), 48);
    EXPECT_EQ(Vide.Noms_Champs(), (QStringList{"Wilaya_ID", "Wilaya_Nom"}));

    TJeu_Donnees Table;
    Table.Definir_Champs({{"Wilaya_ID", QMetaType::Int}, {"Wilaya_Nom", QMetaType::QString}});
    Table.Ajouter_Ligne({{"Wilaya_ID", 99}, {"Wilaya_Nom", "Ancienne"}});
    // On an existing table the old row with code 99 is gone, and the cursor is left on the first
    // record.
    Remplir_Table_Wilayas(Table);
    ASSERT_EQ(Table.RecordCount(), 48);
    EXPECT_EQ(Table.FieldByName("Wilaya_Nom").AsString(), "Adrar");
    ASSERT_TRUE(Table.Locate("Wilaya_ID", 28));
    EXPECT_EQ(Table.FieldByName("Wilaya_Nom").AsString(), "M'Sila");
    Table.Last();
    EXPECT_EQ(Table.FieldByName("Wilaya_ID").AsInteger(), 48);
}

TEST(Dialogues_Partages, Date_Heure_Avec_Millisecondes)
{
    const QDate Jour(2025, 4, 25);
    // The milliseconds come after a colon, padded to three digits: 45 gives 045 and 5 gives 005.
    EXPECT_EQ(Get_Date_Heure_Ms(QDateTime(Jour, QTime(14, 3, 7, 45))), "25/04/2025 14:03:07:045");
    EXPECT_EQ(Get_Date_Heure_Ms(QDateTime(Jour, QTime(14, 3, 7, 5))), "25/04/2025 14:03:07:005");
    EXPECT_EQ(Get_Date_Heure_Ms(QDateTime(QDate(2026, 1, 2), QTime(0, 0, 0, 999))), "02/01/2026 00:00:00:999");
    // Without an argument the current moment is used, so only the shape is checked.
    EXPECT_TRUE(QRegularExpression("^\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d:\\d{3}$").match(Get_Date_Heure_Ms()).hasMatch());
}

// The day and the time as the rows and the lists hold them: what Qt writes with the same
// formats, leading zeros, midnight, the last second of a year and a year of fewer digits.
TEST(Dialogues_Partages, Date_Et_Heure_Au_Format_Des_Lignes)
{
    const QDateTime Moments[] = {
        QDateTime(QDate(2025, 4, 5), QTime(9, 3, 7)), QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59, 999)),
        QDateTime(QDate(2026, 1, 1), QTime(0, 0)),    QDateTime(QDate(999, 10, 30), QTime(12, 0, 1)),
        QDateTime(QDate(12345, 6, 7), QTime(8, 9, 10)),
    };
    // Each moment is compared with Qt's own output for dd/MM/yyyy and hh:mm:ss, years 999 and
    // 12345 included; an invalid date or time gives an empty string.
    for (const QDateTime &M : Moments) {
        SCOPED_TRACE(M.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(Texte_Date(M.date()), M.date().toString(QStringLiteral("dd/MM/yyyy")));
        EXPECT_EQ(Texte_Heure(M.time()), M.time().toString(QStringLiteral("hh:mm:ss")));
    }
    EXPECT_EQ(Texte_Date(QDate()), QString());
    EXPECT_EQ(Texte_Heure(QTime()), QString());
}

TEST(Dialogues_Partages, Curseur_Apres_Les_Chiffres)
{
    const struct {
        const char *Masque;
        const char *Texte;
        int Curseur;
        int Selection;
    } Cas[] = {
        {"9999 99 99 99;_", "066123", 7, 1},       // "0661 23 __ __"
        {"9999 99 99 99;_", "", 0, 1},             // "____ __ __ __"
        {"9999 99 99 99;_", "0661234567", 13, 0},  // full: the caret at the end
        {"", "abc 0661 2345 678901", 13, 1},       // digits after the 14th character don't count
        {"", "sans chiffre", 0, 1},
    };
    // The caret starts at 2 so that a move can be seen. With the mask, "066123" ends at 7 with one
    // character selected, and a full field ends at 13 with nothing selected. Without a mask only
    // the first 14 characters count: the last digit there, the 5, is at 12, so the selection
    // starts at 13.
    for (const auto &C : Cas) {
        SCOPED_TRACE(C.Texte);
        QLineEdit Edit;
        Edit.setInputMask(C.Masque);
        Edit.setText(C.Texte);
        Edit.setCursorPosition(2);
        Placer_Curseur_Apres_Chiffres(&Edit);
        EXPECT_EQ(Edit.selectionLength(), C.Selection);
        if (C.Selection)
            EXPECT_EQ(Edit.selectionStart(), C.Curseur);
        else
            EXPECT_EQ(Edit.cursorPosition(), C.Curseur);
    }
    // A null edit is accepted.
    EXPECT_NO_FATAL_FAILURE(Placer_Curseur_Apres_Chiffres(nullptr));
}

TEST(Dialogues_Partages, Relancer_Et_Arreter_Un_Timer)
{
    QTimer Timer;
    Timer.setInterval(1000);
    // Precise, and single-shot: a countdown that a loaded machine's pause lets run out does
    // not start again by itself.
    Timer.setTimerType(Qt::PreciseTimer);
    Timer.setSingleShot(true);
    // Relancer_Timer starts the timer; after 150 ms at most 900 ms remain.
    Relancer_Timer(&Timer);
    EXPECT_TRUE(Timer.isActive());
    QTest::qWait(150);
    EXPECT_LE(Timer.remainingTime(), 900);
    // Restarted, what remains is the whole interval less the time since the restart, however
    // long the machine paused; not restarted, at most 850 ms less that time.
    QElapsedTimer Depuis_Relance;
    Depuis_Relance.start();
    Relancer_Timer(&Timer);
    const int Restant = Timer.remainingTime();
    EXPECT_GT(Restant, 900 - Depuis_Relance.elapsed());
    // A restart keeps the interval; Arreter_Timer stops the timer, and both functions accept a
    // null timer.
    EXPECT_EQ(Timer.interval(), 1000);
    Arreter_Timer(&Timer);
    EXPECT_FALSE(Timer.isActive());
    Relancer_Timer(nullptr);
    Arreter_Timer(nullptr);
}

// Definir_Form_Principale records the main window and turns off quitting when the last window
// closes; the end callback then runs only when the window recorded at that moment really closes.
TEST(Dialogues_Partages, Fenetre_Principale)
{
    int Fins = 0;
    Definir_Fin_Programme([&] { ++Fins; });
    QWidget Login, Principale;
    struct Refus : QWidget {
        void closeEvent(QCloseEvent *E) override { E->ignore(); }
    } Refusante;
    Definir_Form_Principale(&Login);
    EXPECT_EQ(Form_Principale(), &Login);
    EXPECT_FALSE(QApplication::quitOnLastWindowClosed());
    Login.show();
    Principale.show();
    Definir_Form_Principale(&Principale);
    // The former main window closing ends nothing.
    Login.close();
    EXPECT_EQ(Fins, 0);

    Refusante.show();
    Definir_Form_Principale(&Refusante);
    // A main window that refuses to close stays shown, and nothing ends.
    Refusante.close();
    EXPECT_EQ(Fins, 0);
    EXPECT_TRUE(Refusante.isVisible());

    Definir_Form_Principale(&Principale);
    Principale.close();
    EXPECT_EQ(Fins, 1);
    // Both hooks are cleared so that later tests meet neither.
    Definir_Form_Principale(nullptr);
    Definir_Fin_Programme({});
}

// ----- The large confirmation ------------------------------------------------------------------------

TEST(Dialogues_Partages, Confirmation_Par_Le_Passage_Des_Dialogues)
{
    // The scripted answers are used in order: only Oui gives true, and Fermer counts as a refusal.
    Repondeur_Scripte Repondeur({Reponse_Dialogue::Oui, Reponse_Dialogue::Non, Reponse_Dialogue::Fermer});
    EXPECT_TRUE(Demander_Confirmation("Montant>500DA", "Voulez vous vraiment continuer?"));
    EXPECT_FALSE(Demander_Confirmation("Montant>500DA", "Voulez vous vraiment continuer?"));
    EXPECT_FALSE(Demander_Confirmation("Titre", "Texte"));
    ASSERT_EQ(Repondeur.Demandes().size(), 3);
    // Each request records its kind, texts, buttons and default.
    const Demande_Dialogue &D = Repondeur.Demandes()[0];
    EXPECT_EQ(D.Genre, Genre_Dialogue::Confirmation_Large);
    EXPECT_EQ(D.Titre, "Montant>500DA");
    EXPECT_EQ(D.Texte, "Voulez vous vraiment continuer?");
    EXPECT_EQ(D.Boutons, (QList<Reponse_Dialogue>{Reponse_Dialogue::Oui, Reponse_Dialogue::Non}));
    EXPECT_EQ(D.Defaut, Reponse_Dialogue::Oui);
    // No window was shown for them.
    EXPECT_TRUE(ShowMessage_Form == nullptr || !ShowMessage_Form->isVisible());

    // The long text goes through the same answerer, unchanged, line breaks included.
    Afficher_Long_Message("ligne 1\r\nligne 2");
    ASSERT_EQ(Repondeur.Demandes().size(), 4);
    EXPECT_EQ(Repondeur.Demandes()[3].Genre, Genre_Dialogue::Texte_Long);
    EXPECT_EQ(Repondeur.Demandes()[3].Texte, "ligne 1\r\nligne 2");
}

TEST(Dialogues_Partages, Confirmation_Reelle_Oui_Puis_Echap_Puis_Fermeture)
{
    Dialogues_Reels Reels;
    QPoint Place_Premiere;
    // Checks the look of the first real confirmation, then clicks Oui inside its modal loop.
    Quand_Visible<TShowMessage_Form>([&](TShowMessage_Form *F) {
        EXPECT_EQ(F->objectName(), "ShowMessage_Form");
        EXPECT_EQ(F->Label1->text(), "Montant>500DA");
        EXPECT_EQ(F->Label2->text(), "Voulez vous vraiment continuer?");
        EXPECT_EQ(F->Label1->palette().color(QPalette::WindowText), QColor(255, 51, 51));
        EXPECT_EQ(F->Label1->font().pixelSize(), 53);
        EXPECT_TRUE(F->Label1->font().bold());
        EXPECT_EQ(F->size(), QSize(634, 134));
        EXPECT_EQ(F->focusWidget(), F->Oui_Button);
        EXPECT_TRUE(F->Oui_Button->isDefault());
        // Non is placed to the left of Oui.
        EXPECT_LT(F->Non_Button->x(), F->Oui_Button->x());
        // Centred, then 80 pixels lower on the first showing of the run.
        const QRect Bureau = F->screen()->availableGeometry();
        EXPECT_NEAR(F->frameGeometry().center().y() - Bureau.center().y(), 80, 1);
        EXPECT_NEAR(F->frameGeometry().center().x(), Bureau.center().x(), 1);
        Place_Premiere = F->pos();
        QTest::mouseClick(F->Oui_Button, Qt::LeftButton);
    });
    // Demander_Confirmation blocks in the dialog's loop, and the action scheduled above answers
    // it.
    EXPECT_TRUE(Demander_Confirmation("Montant>500DA", "Voulez vous vraiment continuer?"));
    ASSERT_NE(ShowMessage_Form, nullptr);
    // The shared form remains after closing and keeps the last answer.
    EXPECT_TRUE(ShowMessage_Form->Reponse());

    Quand_Visible<TShowMessage_Form>([&](TShowMessage_Form *F) {
        EXPECT_EQ(F->pos(), Place_Premiere); // not moved again
        EXPECT_EQ(F->Label1->text(), "Titre 2");
        // Escape refuses.
        QTest::keyClick(F, Qt::Key_Escape);
    });
    EXPECT_FALSE(Demander_Confirmation("Titre 2", "Texte 2"));

    Quand_Visible<TShowMessage_Form>([&](TShowMessage_Form *F) { F->Oui_Button->click(); });
    EXPECT_TRUE(Demander_Confirmation("Titre 3", "Texte 3"));
    // Closing the window refuses, and Return takes the default Oui.
    Quand_Visible<TShowMessage_Form>([&](TShowMessage_Form *F) { F->close(); });
    EXPECT_FALSE(Demander_Confirmation("Titre 4", "Texte 4"));
    Quand_Visible<TShowMessage_Form>([&](TShowMessage_Form *F) { QTest::keyClick(F, Qt::Key_Return); });
    EXPECT_TRUE(Demander_Confirmation("Titre 5", "Texte 5"));
}

// ----- The long-text viewer and the wait splash -----------------------------------------------------------

TEST(Dialogues_Partages, Visionneuse_Presse_Papiers_Ok_Et_Halt)
{
    Dialogues_Reels Reels;
    int Fins = 0;
    // Counts the calls to the end callback, which only Halt may make.
    Definir_Fin_Programme([&] { ++Fins; });
    Quand_Visible<TMessage2_Form>([&](TMessage2_Form *F) {
        EXPECT_EQ(F->Memo1->toPlainText(), "ligne 1\nligne 2");
        EXPECT_EQ(F->Memo1->lineWrapMode(), QPlainTextEdit::NoWrap);
        EXPECT_EQ(F->Button3->text(), "ClipBoard");
        EXPECT_EQ(F->Button2->text(), "Halt");
        EXPECT_TRUE(F->Button1->isDefault());
        // ClipBoard copies the whole text; the default button then closes the viewer without
        // ending anything.
        F->Button3->click();
        EXPECT_EQ(QGuiApplication::clipboard()->text(), "ligne 1\nligne 2");
        F->Button1->click();
    });
    Afficher_Long_Message("ligne 1\nligne 2");
    EXPECT_EQ(Fins, 0);
    ASSERT_NE(Message2_Form, nullptr);
    EXPECT_FALSE(Message2_Form->isVisible());

    // Each use shows only its own text.
    Quand_Visible<TMessage2_Form>([&](TMessage2_Form *F) {
        EXPECT_EQ(F->Memo1->toPlainText(), "autre");
        // Halt ends the program once, and the viewer is closed.
        F->Button2->click();
    });
    Afficher_Long_Message("autre");
    EXPECT_EQ(Fins, 1);
    EXPECT_FALSE(Message2_Form->isVisible());
    Definir_Fin_Programme({});
}

TEST(Dialogues_Partages, Attente_Se_Ferme_A_La_Fin_De_Son_Timer)
{
    // The form starts with old text, and the call clears Label2 before showing it.
    Wait_Form = new TWait_Form;
    Wait_Form->Label2->setText("reste d'avant");
    bool Vu = false;
    Quand_Visible<TWait_Form>([&](TWait_Form *F) {
        Vu = true;
        EXPECT_EQ(F->size(), QSize(100, 100));
        EXPECT_TRUE(F->windowFlags() & Qt::FramelessWindowHint);
        EXPECT_EQ(F->Label1->text(), "Veuillez patienter");
        EXPECT_EQ(F->Label2->text(), "");
        EXPECT_TRUE(F->Fermeture_Temporisee);
        EXPECT_TRUE(F->Timer_Close->isActive());
        // Afficher_Attente(6) arms a 6000 ms close timer.
        EXPECT_EQ(F->Timer_Close->interval(), 6000);
        QTest::keyClick(F, Qt::Key_Escape); // no way out but the timer
        EXPECT_TRUE(F->isVisible());
        // Only the timer's tick closes the splash; the tick also stops the timer and clears
        // Fermeture_Temporisee.
        F->Timer_CloseTimer();
    });
    Afficher_Attente(6);
    // Afficher_Attente returns only after the splash has been seen and closed.
    EXPECT_TRUE(Vu);
    EXPECT_FALSE(Wait_Form->isVisible());
    EXPECT_FALSE(Wait_Form->Timer_Close->isActive());
    EXPECT_FALSE(Wait_Form->Fermeture_Temporisee);
}
