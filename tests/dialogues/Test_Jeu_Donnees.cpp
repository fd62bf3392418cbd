// The in-memory data set: loading from the database, then locate, filter, sort and
// edits in memory, and its table model.
#include "Environnement_Test.h"

#include "common/Erreur.h"
#include "data/Jeu_Donnees.h"

#include <QRegularExpression>
#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTableView>
#include <functional>

namespace {

// A few transactions as the main window holds them.
struct Ligne_Test {
    // Key of each row; the filter, locate and navigation tests all check their results as lists of
    // these values.
    int Id;
    QDate Date;
    // Held as a QVariant so that a row can carry a NULL status, as 4005 does, which the filter,
    // sort and locate cases rely on.
    QVariant Status;
    // A QVariant so that 4005 can have no number; the LIKE cases expect that row to be left out.
    QVariant Numero;
    // A QVariant so that 4003 can have no choice; the IS NOT NULL and LIKE '%%' cases depend on
    // it.
    QVariant Choix;
    // Amounts include two rows at 100 (4001, 4004), which makes ties in the amount sorts and the
    // `<=100` bound cases.
    double Montant;
};

// Five rows in load order: three on 12/12/2026 (4001, 4002, 4005), one on 11/12 and one on 30/11.
// Status is 2, 3, 2, 0 and NULL. Most expected id lists below follow from this table; changing a
// value here changes many cases.
const QList<Ligne_Test> Lignes_Test = {
    {4001, QDate(2026, 12, 12), 2, "0661112233", "FLEXY", 100},
    {4002, QDate(2026, 12, 12), 3, "0770445566", "Flexy Bonus", 500},
    {4003, QDate(2026, 12, 11), 2, "0550778899", QVariant(), 200},
    {4004, QDate(2026, 11, 30), 0, "0661000000", "L'AMI", 100},
    {4005, QDate(2026, 12, 12), QVariant(), QVariant(), "SABBAQLI", 50},
};

// Gives J the six fields the tests filter, sort and locate on, then the five rows of Lignes_Test
// in their order.
void Remplir(TJeu_Donnees &J)
{
    // The fields come first, because Ajouter_Ligne takes its values by field name.
    J.Definir_Champs({{"Transfert_ID", QMetaType::Int},
                      {"Date", QMetaType::QDate},
                      {"Status", QMetaType::Int},
                      {"Correspondant_Num", QMetaType::QString},
                      {"Choix", QMetaType::QString},
                      {"Montant_Transfert", QMetaType::Double}});
    // Each test row becomes one row. A QVariant() in the struct is passed on as is, so the stored
    // value is NULL.
    for (const Ligne_Test &L : Lignes_Test)
        J.Ajouter_Ligne({{"Transfert_ID", L.Id},
                         {"Date", L.Date},
                         {"Status", L.Status},
                         {"Correspondant_Num", L.Numero},
                         {"Choix", L.Choix},
                         {"Montant_Transfert", L.Montant}});
    // Leaves the cursor on the first row. The navigation test shows First giving RecNo 1.
    J.First();
}

// Transfert_ID of the rows shown, walking the cursor as the windows do.
QList<int> Ids(TJeu_Donnees &J)
{
    // Keys of the shown rows, in shown order. Filter, predicate, sort and active index decide
    // them.
    QList<int> R;
    // Starting from First means calling Ids moves the cursor: it ends at Eof. Any test that calls
    // Ids and then reads the current row must place the cursor again.
    J.First();
    while (!J.Eof()) {
        // The lower-case name still finds "Transfert_ID", because field lookup ignores case (the
        // load test reads "ESSAI_ID" and "petit" the same way).
        R << J.FieldByName("transfert_id").AsInteger();
        J.Next();
    }
    return R;
}

} // namespace

// ----- Loading from the database -----------------------------------------------------------

class Jeu_Donnees_BDD : public Base_Test_BDD {
protected:
    // Each test of this suite starts from the same three-row table, so the expected counts and
    // values are fixed.
    void SetUp() override
    {
        // The base class is called first so that Base() gives the test connection used below.
        Base_Test_BDD::SetUp();
        QSqlQuery Q(Base());
        // The table is dropped before it is created, so a table left by an earlier run doesn't
        // make CREATE fail.
        ASSERT_TRUE(Q.exec("DROP TABLE IF EXISTS Essai_Table"));
        // One column per database type whose mapping is checked: tinyint and int to Int, float and
        // decimal to Double, date, time, datetime, and two text types.
        ASSERT_TRUE(Q.exec("CREATE TABLE Essai_Table (Essai_ID int NOT NULL PRIMARY KEY, Petit tinyint, Nom varchar(50),"
                           " Montant float, Prix decimal(10,2), Jour date, Heure time, Moment datetime, Memo text)"));
        // Row 1 holds full values, with the quote doubled inside the SQL literal and a newline in
        // the memo. Row 2 has only its key, everything else NULL. Row 3 has zeros, an Arabic name,
        // midnight times and an empty memo, so it checks that empty is not NULL.
        ASSERT_TRUE(Q.exec("INSERT INTO Essai_Table VALUES (1, 5, 'L''AMI', 150.5, 12.25, '2026-12-12', '14:03:07',"
                           " '2026-12-12 14:03:07', 'ligne 1\nligne 2'),"
                           " (2, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),"
                           " (3, 0, 'أحمد', 0, 0, '2025-01-01', '00:00:00', '2025-01-01 00:00:00', '')"));
    }
};

TEST_F(Jeu_Donnees_BDD, Charge_Noms_Types_Et_Valeurs)
{
    TJeu_Donnees J;
    // The bound value 3 takes the place of the `?`. The ORDER BY makes rows 1, 2 and 3 come in
    // that order for the Next calls below.
    J.Charger_Requete(Base(), "select * from essai_table where Essai_ID<=? order by Essai_ID", {3});
    ASSERT_EQ(J.RecordCount(), 3);
    // The names keep the case of the table definition, even though lookup by name ignores case.
    EXPECT_EQ(J.Noms_Champs(), (QStringList{"Essai_ID", "Petit", "Nom", "Montant", "Prix", "Jour", "Heure", "Moment", "Memo"}));
    EXPECT_EQ(J.Champ(J.Index_Champ("essai_id")).Type, QMetaType::Int);
    EXPECT_EQ(J.Champ(J.Index_Champ("PETIT")).Type, QMetaType::Int);
    EXPECT_EQ(J.Champ(J.Index_Champ("Montant")).Type, QMetaType::Double);
    EXPECT_EQ(J.Champ(J.Index_Champ("Prix")).Type, QMetaType::Double);
    EXPECT_EQ(J.Champ(J.Index_Champ("Jour")).Type, QMetaType::QDate);
    EXPECT_EQ(J.Champ(J.Index_Champ("Heure")).Type, QMetaType::QTime);
    EXPECT_EQ(J.Champ(J.Index_Champ("Moment")).Type, QMetaType::QDateTime);

    J.First();
    EXPECT_EQ(J.FieldByName("ESSAI_ID").AsInteger(), 1);
    EXPECT_EQ(J.FieldByName("petit").AsInteger(), 5);
    EXPECT_EQ(J.FieldByName("Nom").AsString(), "L'AMI");
    EXPECT_DOUBLE_EQ(J.FieldByName("Montant").AsFloat(), 150.5);
    EXPECT_DOUBLE_EQ(J.FieldByName("Prix").AsFloat(), 12.25);
    // A date read as text comes out as dd/MM/yyyy, the same form the filters below use in their
    // date literals.
    EXPECT_EQ(J.FieldByName("Jour").AsString(), "12/12/2026");
    EXPECT_EQ(J.FieldByName("Heure").AsString(), "14:03:07");
    EXPECT_EQ(J.FieldByName("Moment").AsDateTime(), QDateTime(QDate(2026, 12, 12), QTime(14, 3, 7)));
    EXPECT_EQ(J.FieldByName("Memo").AsString(), "ligne 1\nligne 2");

    J.Next();
    // Row 2: each column other than the key is NULL, and reads as an empty text.
    for (const char *Champ : {"Petit", "Nom", "Montant", "Prix", "Jour", "Heure", "Moment", "Memo"}) {
        SCOPED_TRACE(Champ);
        EXPECT_TRUE(J.FieldByName(Champ).IsNull());
        EXPECT_EQ(J.FieldByName(Champ).AsString(), "");
    }
    // A NULL integer reads as 0 through AsInteger, while IsNull still reports it as NULL.
    EXPECT_EQ(J.FieldByName("Petit").AsInteger(), 0);

    J.Next();
    EXPECT_EQ(J.FieldByName("Nom").AsString(), QString::fromUtf8("أحمد"));
    // Row 3's memo is an empty text, and an empty text is not NULL.
    EXPECT_FALSE(J.FieldByName("Memo").IsNull());
}

TEST_F(Jeu_Donnees_BDD, Valeur_Liee_Non_Interpretee_Et_Rechargement)
{
    TJeu_Donnees J;
    // A quote in a bound value is data, not SQL.
    J.Charger_Requete(Base(), "select * from essai_table where Nom=?", {"L'AMI"});
    ASSERT_EQ(J.RecordCount(), 1);
    // The text is compared as a whole name. No row has that name, so the result is empty rather
    // than every row.
    J.Charger_Requete(Base(), "select * from essai_table where Nom=?", {"x' or '1'='1"});
    EXPECT_EQ(J.RecordCount(), 0);

    // Reloaded with only two fields so that the later Recharger has a known query to run again.
    J.Charger_Requete(Base(), "select Essai_ID, Nom from essai_table order by Essai_ID");
    // In-memory edits stay in memory; the database changes only through a statement.
    J.Locate("Essai_ID", 1);
    // Edit, assign and Post change only the in-memory row 1. No statement is sent.
    J.Edit();
    J.FieldByName("Nom") = "MODIFIE EN MEMOIRE";
    J.Post();
    // Executer_Instruction returns the number of rows the statement changed; here it is 1, for row
    // 3.
    EXPECT_EQ(Executer_Instruction(Base(), "update essai_table set Nom=? where Essai_ID=?", {"O'NEIL", 3}), 1);
    // Recharger runs the last query again. The in-memory edit to row 1 is replaced by the database
    // value, and row 3 shows the server-side update.
    J.Recharger();
    ASSERT_TRUE(J.Locate("Essai_ID", 1));
    EXPECT_EQ(J.FieldByName("Nom").AsString(), "L'AMI");
    ASSERT_TRUE(J.Locate("Essai_ID", 3));
    EXPECT_EQ(J.FieldByName("Nom").AsString(), "O'NEIL");
    // `Essai_ID=NULL` is never true in SQL, so no row is updated and the count is 0.
    EXPECT_EQ(Executer_Instruction(Base(), "update essai_table set Nom=NULL where Essai_ID=?", {QVariant()}), 0);
}

TEST_F(Jeu_Donnees_BDD, Erreur_Du_Serveur_Levee_Lignes_Gardees)
{
    TJeu_Donnees J;
    // Three rows are read first, so that the failed read afterwards can be shown not to empty the
    // set.
    J.Charger_Requete(Base(), "select * from essai_table");
    ASSERT_EQ(J.RecordCount(), 3);
    try {
        // A query on an absent table makes Charger_Requete throw Erreur_Telvane. The message
        // carries the server's text, which names the table.
        J.Charger_Requete(Base(), "select * from table_absente");
        FAIL() << "no error raised";
    } catch (const Erreur_Telvane &E) {
        EXPECT_TRUE(E.Message().contains("table_absente", Qt::CaseInsensitive)) << E.Message().toStdString();
    }
    // After the failure the three rows read before are still held.
    EXPECT_EQ(J.RecordCount(), 3);
    // Inserting key 1 again breaks the primary key. Executer_Instruction turns that server error
    // into Erreur_Telvane.
    EXPECT_THROW(Executer_Instruction(Base(), "insert into essai_table (Essai_ID) values (?)", {1}), Erreur_Telvane);
}

// A list read with the filter its query's condition stands for: the filter is in force
// over the rows read, the window's own test still applies, a row changed since is tested
// again, and a reload trusts the rows only while that filter is the one in force.
TEST_F(Jeu_Donnees_BDD, Lecture_Filtree_Par_Le_Serveur)
{
    TJeu_Donnees J;
    // The SQL condition and the filter text Du_Jour state the same condition: the query selects
    // the day on the server, and the filter keeps it in force in memory.
    const QString Sql = "select Essai_ID, Jour from essai_table where Jour=?";
    const QString Du_Jour = "Jour='12/12/2026'";
    // Only row 1 is dated 12/12/2026, so one row is read. The filter text given is then the one in
    // force.
    J.Charger_Requete_Filtree(Base(), Sql, {QDate(2026, 12, 12)}, Du_Jour);
    EXPECT_EQ(J.Filtre(), Du_Jour);
    ASSERT_EQ(J.RecordCount(), 1);
    EXPECT_EQ(J.FieldByName("Essai_ID").AsInteger(), 1);

    // The window's own test.
    J.Definir_Predicat([](const TJeu_Donnees &Jeu, int L) { return Jeu.Valeur(L, "Essai_ID").toInt() != 1; });
    J.Recharger();
    EXPECT_EQ(J.RecordCount(), 0);
    // An empty predicate removes the test, and the same reload shows row 1 again.
    J.Definir_Predicat({});
    J.Recharger();
    ASSERT_EQ(J.RecordCount(), 1);

    // A row changed out of the day leaves the rows shown.
    J.Modifier_Valeur(J.Ligne_Courante(), "Jour", QDate(2025, 1, 1));
    EXPECT_EQ(J.RecordCount(), 0);

    // Another filter in force: the rows read again are tested against it.
    J.Definir_Filtre("Essai_ID=3");
    J.Recharger();
    EXPECT_EQ(J.RecordCount(), 0);
    EXPECT_EQ(J.Filtre(), "Essai_ID=3");

    // A filter that can't be read over the fields read is not taken.
    J.Charger_Requete_Filtree(Base(), Sql, {QDate(2026, 12, 12)}, "Champ_Absent=1");
    EXPECT_EQ(J.Filtre(), "Essai_ID=3");
    EXPECT_EQ(J.RecordCount(), 0);
    // This query reads row 3. It passes the `Essai_ID=3` filter that is still in force, so one row
    // shows.
    J.Charger_Requete_Filtree(Base(), "select Essai_ID, Jour from essai_table where Essai_ID=?", {3}, "Champ_Absent=1");
    EXPECT_EQ(J.RecordCount(), 1);
}

// A list read again takes the places of the rows it replaces: the values are the new
// query's, in its fields' order, whatever the rows held before (calculated, fewer or more,
// or shared with a copy), and the grid shows each column from its own field.
TEST_F(Jeu_Donnees_BDD, Relecture_Dans_Les_Places_Des_Anciennes_Lignes)
{
    TJeu_Donnees J;
    // The calculated field is declared before any row exists. Each later read keeps it after the
    // fields of the query.
    J.Ajouter_Champ_Calcule("Double", QMetaType::Int);
    // For each row the calculation stores 2 × Essai_ID into "Double". For example, row 3 gets 6.
    J.Definir_Calcul([](TJeu_Donnees &Jeu, int L) { Jeu.Modifier_Valeur(L, "Double", 2 * Jeu.Valeur(L, "Essai_ID").toInt()); });
    // Display text for Montant: the value followed by " DA", or an empty text for NULL.
    J.Definir_Format_Affichage("Montant", [](const QVariant &V) { return V.isNull() ? QString() : V.toString() + " DA"; });
    TModele_Grille Modele(&J);
    // The grid has three columns, each bound to its field by name. This is what lets a read with
    // another field order still show each column from the right field.
    Modele.Definir_Colonnes({{"Nom", "Nom"}, {"Montant", "Montant"}, {"Double", "Double"}});
    // Display texts of the three grid columns at one grid row.
    const auto Textes = [&](int Ligne) {
        return QStringList{Modele.data(Modele.index(Ligne, 0)).toString(), Modele.data(Modele.index(Ligne, 1)).toString(),
                           Modele.data(Modele.index(Ligne, 2)).toString()};
    };
    J.Charger_Requete(Base(), "select Essai_ID, Nom, Montant from essai_table order by Essai_ID");
    ASSERT_EQ(J.RecordCount(), 3);
    // Row 1: name L'AMI, amount 150.5 DA, and Double 2 × 1 = 2.
    EXPECT_EQ(Textes(0), (QStringList{"L'AMI", "150.5 DA", "2"}));
    TJeu_Donnees Copie;
    // The copy takes the rows as they are now, with Double already computed. Later reads of J must
    // leave the copy's rows as they are.
    Copie.Charger_Depuis(J);

    // The same fields in another order, fewer rows.
    J.Charger_Requete(Base(), "select Montant, Essai_ID, Nom from essai_table where Essai_ID<>2 order by Essai_ID desc");
    ASSERT_EQ(J.RecordCount(), 2);
    // The read fields keep the query's order, and the calculated field stays last.
    EXPECT_EQ(J.Noms_Champs(), (QStringList{"Montant", "Essai_ID", "Nom", "Double"}));
    // Row 3: the amount is 0, which shows as "0 DA" because 0 is not NULL, and Double is 3 × 2 =
    // 6.
    EXPECT_EQ(Textes(0), (QStringList{QString::fromUtf8("أحمد"), "0 DA", "6"}));
    EXPECT_EQ(Textes(1), (QStringList{"L'AMI", "150.5 DA", "2"}));

    // More rows than before; the copy kept its own.
    J.Charger_Requete(Base(), "select Montant, Essai_ID, Nom from essai_table order by Essai_ID");
    ASSERT_EQ(J.RecordCount(), 3);
    // Grid row 1 is row 2, which holds only its key: the name and amount texts are empty and
    // Double is 2 × 2 = 4.
    EXPECT_EQ(Textes(1), (QStringList{"", "", "4"}));
    EXPECT_TRUE(J.Valeur(J.Ligne_A_La_Position(1), "Nom").isNull());
    // The copy still holds the three rows of the first read, including Double 6 for Essai_ID 3,
    // whatever J has read since.
    ASSERT_EQ(Copie.Nombre_Lignes(), 3);
    EXPECT_EQ(Copie.Texte(0, "Nom"), "L'AMI");
    EXPECT_EQ(Copie.Texte(2, "Nom"), QString::fromUtf8("أحمد"));
    EXPECT_EQ(Copie.Valeur(2, "Double").toInt(), 6);
}

// ----- Filter --------------------------------------------------------------------------------

struct Cas_Filtre {
    // Filter text given to Definir_Filtre; an empty text means no filter.
    const char *Expression;
    // Keys of the rows expected to show, in load order, because no sort is set.
    QList<int> Attendus;
    // Rows added to the usual ones for this case.
    QList<Ligne_Test> En_Plus = {};
};

// Test names from the expression, letters and digits only.
void PrintTo(const Cas_Filtre &C, std::ostream *Flux)
{
    QString Nom = QString::fromUtf8(C.Expression);
    // Two-character operators are replaced before the one-character ones. Otherwise "<=" would
    // turn into "_lt_" followed by "=".
    for (const auto &[Op, Mot] : {std::pair{"<>", "_ne_"}, {"<=", "_le_"}, {">=", "_ge_"}, {"<", "_lt_"}, {">", "_gt_"},
                                  {"=", "_eq_"}})
        Nom.replace(Op, Mot);
    // Every run of characters other than letters and digits becomes one underscore. The result is
    // cut to 60 characters, and an empty name is printed as "vide".
    Nom.replace(QRegularExpression("[^A-Za-z0-9]+"), "_");
    *Flux << (Nom.isEmpty() ? std::string("vide") : Nom.left(60).toStdString());
}

class Filtre_Jeu : public ::testing::TestWithParam<Cas_Filtre> {};

// Each case starts from the five usual rows plus its own extra rows, then applies its filter.
TEST_P(Filtre_Jeu, Lignes_Retenues)
{
    TJeu_Donnees J;
    Remplir(J);
    // Extra rows go in after the usual ones, so they come last in the expected lists.
    for (const Ligne_Test &L : GetParam().En_Plus)
        J.Ajouter_Ligne({{"Transfert_ID", L.Id},
                         {"Date", L.Date},
                         {"Status", L.Status},
                         {"Correspondant_Num", L.Numero},
                         {"Choix", L.Choix},
                         {"Montant_Transfert", L.Montant}});
    J.Definir_Filtre(GetParam().Expression);
    EXPECT_EQ(Ids(J), GetParam().Attendus);
    // RecordCount counts only the rows the filter lets through, so it must equal the number of
    // expected keys.
    EXPECT_EQ(J.RecordCount(), GetParam().Attendus.size());
}

// Worked cases. `Status<>2` gives 4002 and 4004, since 4005's NULL status is neither equal nor
// different. `Date<'11/12/2026'` leaves out 4003, which falls on the bound. `like '%'` leaves out
// 4005, which has no number. `like '%FLEXY%'` is case-sensitive, so "Flexy Bonus" fails.
// `Status='2'` compares the text with the number. An impossible date like 31/02 matches no row and
// raises no error. `<200.5` keeps 4003's 200.
INSTANTIATE_TEST_SUITE_P(
    Expressions, Filtre_Jeu,
    ::testing::Values(
        Cas_Filtre{"", {4001, 4002, 4003, 4004, 4005}},
        Cas_Filtre{"Date='12/12/2026'", {4001, 4002, 4005}},
        Cas_Filtre{"Status=2", {4001, 4003}},
        Cas_Filtre{"Date='12/12/2026' AND Status=2", {4001}},
        Cas_Filtre{"(Status=2) or (Status=3)", {4001, 4002, 4003}},
        // NULL is neither equal nor different.
        Cas_Filtre{"Status<>2", {4002, 4004}},
        Cas_Filtre{"not(Status=2)", {4002, 4004}},
        Cas_Filtre{"Status IS NULL", {4005}},
        Cas_Filtre{"Choix is not null", {4001, 4002, 4004, 4005}},
        Cas_Filtre{"(Date>='01/12/2026' and Date<='31/12/2026')", {4001, 4002, 4003, 4005}},
        Cas_Filtre{"Date<'01/12/2026'", {4004}},
        // Rows exactly on the bound.
        Cas_Filtre{"Date<'11/12/2026'", {4004}},
        Cas_Filtre{"Date<='11/12/2026'", {4003, 4004}},
        Cas_Filtre{"Montant_Transfert<=100", {4001, 4004, 4005}},
        Cas_Filtre{"Montant_Transfert<200", {4001, 4004, 4005}},
        // An empty number still excludes rows without a number.
        Cas_Filtre{"(Correspondant_Num like '%')", {4001, 4002, 4003, 4004}},
        Cas_Filtre{"(Correspondant_Num like '066%')", {4001, 4004}},
        Cas_Filtre{"Correspondant_Num like '07_0445566'", {4002}},
        Cas_Filtre{"Correspondant_Num not like '06%'", {4002, 4003}},
        Cas_Filtre{"(UPPER(Choix) like '%FLEXY%')", {4001, 4002}},
        // What the filter window builds from a typed "FLEXY%", and from nothing typed: an
        // empty text matches, only a missing one does not.
        Cas_Filtre{"(UPPER(Choix) LIKE '%FLEXY%%')", {4001, 4002}},
        Cas_Filtre{"(UPPER(Choix) like '%%')", {4001, 4002, 4004, 4005, 4006},
                   {{4006, QDate(2026, 12, 12), 3, "", "", 300}}},
        Cas_Filtre{"Choix like '%FLEXY%'", {4001}},
        Cas_Filtre{"Choix='L''AMI'", {4004}},
        Cas_Filtre{"(1=1)", {4001, 4002, 4003, 4004, 4005}},
        Cas_Filtre{"Montant_Transfert>=100 and Montant_Transfert<200.5", {4001, 4003, 4004}},
        Cas_Filtre{"Status='2'", {4001, 4003}},
        Cas_Filtre{"Date='31/02/2026'", {}},
        Cas_Filtre{"Correspondant_Num like '0661%' and not(Correspondant_Num='')", {4001, 4004}},
        // The selection the filter window builds.
        Cas_Filtre{"(Correspondant_Num like '06%') and (UPPER(Choix) like '%%') and Date='12/12/2026' and (1=1) and "
                   "(Correspondant_Num LIKE '06%' or Correspondant_Num LIKE '03%') and (Status=2)",
                   {4001}}));

// A date against a date-time: the date is that day at midnight, so a moment later on the
// same day is after it, never equal, and midnight itself is equal.
TEST(Jeu_Donnees, Filtre_Date_Contre_Date_Heure_Du_Meme_Jour)
{
    // The three rows share the date field and differ only in the moment, to test how a date
    // compares with a date-time.
    TJeu_Donnees J;
    J.Definir_Champs({{"Transfert_ID", QMetaType::Int}, {"Date", QMetaType::QDate}, {"Moment", QMetaType::QDateTime}});
    const QDate Jour(2026, 12, 12);
    // The moment is 14:30 on the same day, so it is after the date taken at midnight.
    J.Ajouter_Ligne({{"Transfert_ID", 4001}, {"Date", Jour}, {"Moment", QDateTime(Jour, QTime(14, 30))}});
    // The moment is at midnight of the same day: the only row where the date equals the moment.
    J.Ajouter_Ligne({{"Transfert_ID", 4002}, {"Date", Jour}, {"Moment", QDateTime(Jour, QTime(0, 0))}});
    // The moment is 23:59 on the day before, so the date is after it.
    J.Ajouter_Ligne({{"Transfert_ID", 4003}, {"Date", Jour}, {"Moment", QDateTime(Jour.addDays(-1), QTime(23, 59))}});
    const std::pair<const char *, QList<int>> Cas[] = {
        {"Date=Moment", {4002}},     {"Moment=Date", {4002}},     {"Date<Moment", {4001}},
        {"Date<=Moment", {4001, 4002}}, {"Moment>Date", {4001}},  {"Date>Moment", {4003}},
        {"Moment<Date", {4003}},     {"Date<>Moment", {4001, 4003}},
    };
    // Each expression replaces the previous filter, so each case is checked alone against the
    // three rows.
    for (const auto &[Expression, Attendus] : Cas) {
        SCOPED_TRACE(Expression);
        J.Definir_Filtre(Expression);
        EXPECT_EQ(Ids(J), Attendus);
    }
}

// Across months and years the texts (dd/MM/yyyy) sort otherwise than the days: "05/02/2026"
// comes before "28/01/2026 10:00". The filter goes by the calendar.
TEST(Jeu_Donnees, Filtre_Date_Contre_Date_Heure_D_Un_Mois_Ou_D_Une_Annee_A_L_Autre)
{
    // The dates and moments are chosen so that comparing their dd/MM/yyyy texts would give the
    // opposite answer to the calendar.
    TJeu_Donnees J;
    J.Definir_Champs({{"Transfert_ID", QMetaType::Int}, {"Date", QMetaType::QDate}, {"Moment", QMetaType::QDateTime}});
    const struct {
        int Id;
        QDate Date;
        QDateTime Moment;
    } Lignes[] = {
        // Day after the moment, its text before.
        {4001, QDate(2026, 2, 5), QDateTime(QDate(2026, 1, 28), QTime(10, 0))},
        {4002, QDate(2026, 3, 1), QDateTime(QDate(2026, 2, 28), QTime(23, 59))},
        {4003, QDate(2027, 1, 2), QDateTime(QDate(2026, 12, 31), QTime(23, 59))},
        // Day before the moment, its text after.
        {4004, QDate(2026, 1, 28), QDateTime(QDate(2026, 2, 5), QTime(9, 0))},
        {4005, QDate(2026, 12, 31), QDateTime(QDate(2027, 1, 1), QTime(0, 0))},
        // The moment at the day's midnight.
        {4006, QDate(2026, 3, 10), QDateTime(QDate(2026, 3, 10), QTime(0, 0))},
    };
    // The rows go in unsorted, so each expected list is in load order.
    for (const auto &L : Lignes)
        J.Ajouter_Ligne({{"Transfert_ID", L.Id}, {"Date", L.Date}, {"Moment", L.Moment}});
    // For example, 4001: 05/02/2026 is after 28/01/2026 10:00, so `Date>Moment` holds, even though
    // the text "05/02" sorts before "28/01". Row 4006 is equal, so it joins the `>=` cases and
    // leaves the `<>` case.
    const std::pair<const char *, QList<int>> Cas[] = {
        {"Date>Moment", {4001, 4002, 4003}},
        {"Moment<Date", {4001, 4002, 4003}},
        {"Date<Moment", {4004, 4005}},
        {"Moment>Date", {4004, 4005}},
        {"Date>=Moment", {4001, 4002, 4003, 4006}},
        {"Moment>=Date", {4004, 4005, 4006}},
        {"Date=Moment", {4006}},
        {"Date<>Moment", {4001, 4002, 4003, 4004, 4005}},
    };
    for (const auto &[Expression, Attendus] : Cas) {
        SCOPED_TRACE(Expression);
        J.Definir_Filtre(Expression);
        EXPECT_EQ(Ids(J), Attendus);
    }
}

TEST(Jeu_Donnees, Filtre_Illisible_Leve_Et_Garde_Le_Filtre_En_Vigueur)
{
    TJeu_Donnees J;
    Remplir(J);
    // A readable filter is put in force first, showing 4001 and 4003.
    J.Definir_Filtre("Status=2");
    // Each bad expression throws Erreur_Telvane. The cases are a missing operand, an unknown
    // field, an unclosed quote, an unclosed bracket, a trailing AND, a `==` operator and two
    // strings in a row. After each throw, the filter and the row count are those of `Status=2`.
    for (const char *Mauvais : {"Status=", "Inconnu=1", "Choix like '%A", "UPPER(Choix like 'x'", "Status=2 and",
                                "Status == 2", "(Status=2", "Choix like 'A' 'B'"}) {
        SCOPED_TRACE(Mauvais);
        EXPECT_THROW(J.Definir_Filtre(Mauvais), Erreur_Telvane);
        EXPECT_EQ(J.Filtre(), "Status=2");
        EXPECT_EQ(J.RecordCount(), 2);
    }
}

TEST(Jeu_Donnees, Predicat_Avec_Expression_Et_Curseur_Au_Debut)
{
    TJeu_Donnees J;
    Remplir(J);
    // The cursor is moved to the last row first, to show that a new filter brings it back.
    J.Last();
    J.Definir_Filtre("Date='12/12/2026'");
    // After the filter is set, the cursor is on the first shown row.
    EXPECT_EQ(J.RecNo(), 1);
    // The predicate applies together with the expression. Among the 12/12 rows, 4005's 50 fails
    // `>60`, which leaves 4001 and 4002.
    J.Definir_Predicat([](const TJeu_Donnees &Jeu, int L) { return Jeu.Valeur(L, "Montant_Transfert").toDouble() > 60; });
    EXPECT_EQ(Ids(J), (QList<int>{4001, 4002}));
    // Clearing the expression keeps the predicate in force. Every row but 4005 has more than 60,
    // so four rows show.
    J.Definir_Filtre("");
    EXPECT_EQ(Ids(J), (QList<int>{4001, 4002, 4003, 4004}));
}

// ----- Locate and navigation ---------------------------------------------------------------------

struct Cas_Locate {
    // One field name, or several joined by ';'; several names take a QVariantList with one value
    // each.
    const char *Champs;
    // A single value, or a list matched in order against the fields in Champs.
    QVariant Valeurs;
    // Flags that can be combined: case-insensitive matching and partial keys (prefix).
    Options_Locate Options;
    int Attendu; // Transfert_ID found, 0 when none
};

void PrintTo(const Cas_Locate &C, std::ostream *Flux)
{
    // The name joins the fields, the values, either as a list or as a single value, and the option
    // number. The regular expression then makes it letters, digits and underscores only.
    QString Nom = QString::fromUtf8(C.Champs) + "_" + C.Valeurs.toStringList().join("_") + "_" + C.Valeurs.toString()
                  + "_" + QString::number(C.Options);
    Nom.replace(QRegularExpression("[^A-Za-z0-9]+"), "_");
    *Flux << Nom.toStdString();
}

class Locate_Jeu : public ::testing::TestWithParam<Cas_Locate> {};

TEST_P(Locate_Jeu, Trouve_Ou_Reste_En_Place)
{
    TJeu_Donnees J;
    Remplir(J);
    // The cursor starts on 4002, so a failed Locate can be seen to leave it there.
    J.Definir_RecNo(2);
    const Cas_Locate &C = GetParam();
    // Locate returns true exactly when a row is expected.
    EXPECT_EQ(J.Locate(C.Champs, C.Valeurs, C.Options), C.Attendu != 0);
    // On success the cursor is on the found row; on failure it is still on 4002.
    EXPECT_EQ(J.FieldByName("Transfert_ID").AsInteger(), C.Attendu ? C.Attendu : 4002);
}

// Worked cases. The text "4004" finds the integer key. The text date "11/12/2026" finds the QDate.
// Exact "flexy" fails on "FLEXY", while the case-insensitive search finds 4001. A partial "Flexy"
// finds "Flexy Bonus" (4002) but not "FLEXY". A partial, case-insensitive "fle" stops at the first
// match, 4001. A NULL value finds the NULL status of 4005. The integer 200 finds the double 200.
INSTANTIATE_TEST_SUITE_P(
    Cles, Locate_Jeu,
    ::testing::Values(Cas_Locate{"Transfert_ID", 4003, 0, 4003},
                      Cas_Locate{"transfert_id", "4004", 0, 4004},
                      Cas_Locate{"Transfert_ID", 9999, 0, 0},
                      Cas_Locate{"Date;Status", QVariantList{QDate(2026, 12, 12), 3}, 0, 4002},
                      Cas_Locate{"Date;Status", QVariantList{"11/12/2026", 2}, 0, 4003},
                      Cas_Locate{"Choix", "flexy", 0, 0},
                      Cas_Locate{"Choix", "flexy", Locate_Insensible_Casse, 4001},
                      Cas_Locate{"Choix", "Flexy", Locate_Cle_Partielle, 4002},
                      Cas_Locate{"Choix", "fle", Locate_Cle_Partielle | Locate_Insensible_Casse, 4001},
                      Cas_Locate{"Status", QVariant(), 0, 4005},
                      Cas_Locate{"Montant_Transfert", 200, 0, 4003}));

TEST(Jeu_Donnees, Locate_Dans_Le_Filtre_Chercher_Ligne_Partout)
{
    TJeu_Donnees J;
    Remplir(J);
    // The filter shows 4001, 4002 and 4005, so 4003 is hidden and Locate doesn't find it.
    J.Definir_Filtre("Date='12/12/2026'");
    EXPECT_FALSE(J.Locate("Transfert_ID", 4003));
    // The engine finds its row whatever the clerk's filter.
    const int L = J.Chercher_Ligne("Transfert_ID", 4003);
    ASSERT_GE(L, 0);
    // Position -1 means the row is held but not shown.
    EXPECT_EQ(J.Position_De_La_Ligne(L), -1);
    // The cursor can't go to a hidden row, so Aller_A_La_Ligne returns false.
    EXPECT_FALSE(J.Aller_A_La_Ligne(L));
    // A hidden row can still be changed by its index. Status 3 leaves its date unchanged, so it
    // stays hidden and three rows still show.
    J.Modifier_Valeur(L, "Status", 3);
    EXPECT_EQ(J.Valeur(L, "Status").toInt(), 3);
    EXPECT_EQ(J.RecordCount(), 3);
    // An unknown field throws, and so does a list with fewer values than the fields named.
    EXPECT_THROW(J.Locate("Inconnu", 1), Erreur_Telvane);
    EXPECT_THROW(J.Locate("Date;Status", QVariantList{QDate(2026, 12, 12)}), Erreur_Telvane);
}

TEST(Jeu_Donnees, Navigation_Comme_Les_Fenetres_L_Ecrivent)
{
    TJeu_Donnees J;
    // With no fields the set is not active.
    EXPECT_FALSE(J.Actif());
    J.Definir_Champs({{"A", QMetaType::Int}});
    // Once fields are defined the set is active, even with no rows.
    EXPECT_TRUE(J.Actif());
    EXPECT_TRUE(J.IsEmpty());
    // With no rows, Eof and Bof are both true, RecNo is 0, and a field reads as NULL.
    EXPECT_TRUE(J.Eof());
    EXPECT_TRUE(J.Bof());
    EXPECT_EQ(J.RecNo(), 0);
    EXPECT_TRUE(J.FieldByName("A").IsNull());

    // Remplir gives the set the six test fields and five rows, so the rest of the test walks a
    // full list.
    Remplir(J);
    J.First();
    EXPECT_TRUE(J.Bof());
    EXPECT_FALSE(J.Eof());
    // Prior on the first row keeps the cursor there, with Bof true.
    J.Prior();
    EXPECT_TRUE(J.Bof());
    EXPECT_EQ(J.RecNo(), 1);
    // Last sets Eof while the cursor stays on row 5, and Next from there doesn't move it.
    J.Last();
    EXPECT_TRUE(J.Eof());
    EXPECT_EQ(J.RecNo(), 5);
    J.Next();
    EXPECT_EQ(J.RecNo(), 5);
    // Definir_RecNo is 1-based: 3 is the third row, 4003, and it clears both Eof and Bof.
    J.Definir_RecNo(3);
    EXPECT_FALSE(J.Eof());
    EXPECT_FALSE(J.Bof());
    EXPECT_EQ(J.FieldByName("Transfert_ID").AsInteger(), 4003);
    // FieldByName throws for an unknown name, while Index_Champ answers -1 instead.
    EXPECT_THROW(J.FieldByName("Inconnu"), Erreur_Telvane);
    EXPECT_EQ(J.Index_Champ("Inconnu"), -1);
}

// ----- Order ------------------------------------------------------------------------------------

TEST(Jeu_Donnees, Tri_Et_Index_Nommes)
{
    TJeu_Donnees J;
    Remplir(J);
    J.Definir_RecNo(3); // 4003 stays current through the sorts
    // The flag means descending. Status descending gives 3, 2, 2, 0, NULL, and the tie at status 2
    // is broken by Transfert_ID ascending: 4001 before 4003.
    J.Trier({{"Status", true}, {"Transfert_ID", false}});
    // Sorting keeps the cursor on the row it was on (4003), not on the position it had.
    EXPECT_EQ(J.FieldByName("Transfert_ID").AsInteger(), 4003);
    EXPECT_EQ(Ids(J), (QList<int>{4002, 4001, 4003, 4004, 4005}));

    // NULL first when ascending; equal keys keep their load order.
    J.Trier({{"Status", false}});
    // Ascending puts NULL first (4005), then 0, then the two status 2 rows in load order, then 3.
    EXPECT_EQ(Ids(J), (QList<int>{4005, 4004, 4001, 4003, 4002}));
    J.Trier({{"Date", false}});
    // The three 12/12 rows come in load order (4001, 4002, 4005), not the order of the sort
    // before, so each sort starts from load order.
    EXPECT_EQ(Ids(J), (QList<int>{4004, 4003, 4001, 4002, 4005}));

    // Two named indexes are made for each field: the upper-case name followed by "_DESC" or
    // "_ASC".
    for (int I = 0; I < J.Nombre_Champs(); ++I) {
        const QString Nom = J.Champ(I).Nom.toUpper();
        J.Ajouter_Index(Nom + "_DESC", J.Champ(I).Nom, true);
        J.Ajouter_Index(Nom + "_ASC", J.Champ(I).Nom, false);
    }
    J.Definir_Index_Actif("TRANSFERT_ID_DESC");
    EXPECT_EQ(J.Index_Actif(), "TRANSFERT_ID_DESC");
    EXPECT_EQ(Ids(J), (QList<int>{4005, 4004, 4003, 4002, 4001}));
    // The index name is matched without regard to case; Index_Actif then reports it as it was
    // stored.
    J.Definir_Index_Actif("montant_transfert_asc");
    // Ascending by amount: 50 (4005), then the 100s in load order (4001, 4004), then 200 and 500.
    EXPECT_EQ(Ids(J), (QList<int>{4005, 4001, 4004, 4003, 4002}));
    J.Definir_Filtre("Date='12/12/2026'");
    // A filter set under an active index keeps that index's order among the rows it shows.
    EXPECT_EQ(Ids(J), (QList<int>{4005, 4001, 4002}));
    // A missing index name throws, and so does an index on a missing field. Neither changes the
    // active index.
    EXPECT_THROW(J.Definir_Index_Actif("ABSENT"), Erreur_Telvane);
    EXPECT_THROW(J.Ajouter_Index("X", "Absent", false), Erreur_Telvane);
    EXPECT_EQ(J.Index_Actif(), "MONTANT_TRANSFERT_ASC");
    // An empty name drops the active index, and the shown rows return to 4001, 4002, 4005.
    J.Definir_Index_Actif("");
    EXPECT_EQ(Ids(J), (QList<int>{4001, 4002, 4005}));
}

// ----- Edits in memory ----------------------------------------------------------------------------

TEST(Jeu_Donnees, Edit_Post_Cancel_Et_Calcul)
{
    TJeu_Donnees J;
    Remplir(J);
    // The calculated field is added after the rows exist; the calculation fills it.
    J.Ajouter_Champ_Calcule("Status_Text", QMetaType::QString);
    int Appels = 0;
    // Appels counts the calls, to show when the calculation runs: once per posted or directly set
    // change.
    J.Definir_Calcul([&](TJeu_Donnees &Jeu, int L) {
        ++Appels;
        Jeu.Modifier_Valeur(L, "Status_Text", Jeu.Valeur(L, "Status").toInt() == 2 ? "Succès" : "Echec");
    });
    ASSERT_TRUE(J.Locate("Transfert_ID", 4002));

    // Assigning a field in browse state throws. An edit must be started first.
    EXPECT_THROW(J.FieldByName("Status") = 2, Erreur_Telvane);
    J.Edit();
    EXPECT_EQ(J.Etat(), Etat_Jeu::Edition);
    // The assignment goes to the edit buffer: the current field shows 2 while the stored row still
    // holds 3.
    J.FieldByName("Status") = 2;
    EXPECT_EQ(J.FieldByName("Status").AsInteger(), 2);
    EXPECT_EQ(J.Valeur(J.Ligne_Courante(), "Status").toInt(), 3); // not posted yet
    // Cancel drops the buffer, and the field reads the stored 3 again.
    J.Cancel();
    EXPECT_EQ(J.FieldByName("Status").AsInteger(), 3);

    J.Edit();
    // A text that doesn't convert to the field's integer type throws; the edit stays open for the
    // next assignments.
    EXPECT_THROW(J.FieldByName("Status") = "deux", Erreur_Telvane);
    J.FieldByName("Status") = "2";
    // A comma decimal separator is accepted: "750,5" becomes 750.5.
    J.FieldByName("Montant_Transfert") = "750,5";
    J.Post();
    EXPECT_EQ(J.Etat(), Etat_Jeu::Consultation);
    EXPECT_EQ(J.FieldByName("Status").AsInteger(), 2);
    EXPECT_DOUBLE_EQ(J.FieldByName("Montant_Transfert").AsFloat(), 750.5);
    EXPECT_EQ(J.FieldByName("Status_Text").AsString(), "Succès");
    // Post ran the calculation exactly once, and status 2 gave "Succès".
    EXPECT_EQ(Appels, 1);

    // Moving on posts a pending edit.
    J.Edit();
    J.FieldByName("Choix") = "";
    // Moving the cursor posts the pending edit, so the empty choice is stored.
    J.Next();
    ASSERT_TRUE(J.Locate("Transfert_ID", 4002));
    EXPECT_EQ(J.FieldByName("Choix").AsString(), "");
    EXPECT_FALSE(J.FieldByName("Choix").IsNull()); // a text field keeps ""
    // Values set directly run the calculation too, and it doesn't call itself.
    J.Modifier_Valeur(J.Ligne_Courante(), "Status", 3);
    EXPECT_EQ(J.FieldByName("Status_Text").AsString(), "Echec");
    EXPECT_EQ(Appels, 3);
    // Modifier_Valeur applies the same type check as the edit buffer and throws on "x".
    EXPECT_THROW(J.Modifier_Valeur(J.Ligne_Courante(), "Status", "x"), Erreur_Telvane);
    J.Edit();
    // Clear sets the buffered value to NULL, and Post stores the NULL.
    J.FieldByName("Status").Clear();
    J.Post();
    EXPECT_TRUE(J.FieldByName("Status").IsNull());
}

TEST(Jeu_Donnees, Append_Insert_Delete)
{
    TJeu_Donnees J;
    Remplir(J);
    // The filter shows 4001, 4002 and 4005, so the insertions below can be seen joining or missing
    // the shown rows.
    J.Definir_Filtre("Date='12/12/2026'");
    J.Append();
    EXPECT_EQ(J.Etat(), Etat_Jeu::Insertion);
    J.FieldByName("Transfert_ID") = 4006;
    // A date given as dd/MM/yyyy text is converted for the date field.
    J.FieldByName("Date") = "12/12/2026";
    J.Post();
    EXPECT_EQ(J.FieldByName("Transfert_ID").AsInteger(), 4006);
    // Append puts the new row at the end. It meets the filter, so it shows.
    EXPECT_EQ(Ids(J), (QList<int>{4001, 4002, 4005, 4006}));

    // A row posted outside the filter is kept but not shown.
    J.Append();
    J.FieldByName("Transfert_ID") = 4007;
    J.FieldByName("Date") = QDate(2026, 12, 1);
    J.Post();
    // 4007 is dated 01/12, outside the filter: seven rows are held, four shown.
    EXPECT_EQ(J.Nombre_Lignes(), 7);
    EXPECT_EQ(J.RecordCount(), 4);

    ASSERT_TRUE(J.Locate("Transfert_ID", 4002));
    // Insert puts the new row just before the current one, 4002.
    J.Insert();
    J.FieldByName("Transfert_ID") = 4008;
    J.FieldByName("Date") = QDate(2026, 12, 12);
    J.Post();
    EXPECT_EQ(Ids(J), (QList<int>{4001, 4008, 4002, 4005, 4006}));

    // Cancelled insert leaves nothing.
    J.Append();
    J.FieldByName("Transfert_ID") = 4009;
    J.Cancel();
    // The cancelled append adds nothing: eight rows are still held.
    EXPECT_EQ(J.Nombre_Lignes(), 8);

    ASSERT_TRUE(J.Locate("Transfert_ID", 4008));
    J.Delete();
    // Delete moves the cursor to the next shown row, 4002.
    EXPECT_EQ(J.FieldByName("Transfert_ID").AsInteger(), 4002);
    EXPECT_EQ(Ids(J), (QList<int>{4001, 4002, 4005, 4006}));

    // The walk that deletes as it goes ends.
    J.First();
    // Delete leaves the cursor on the row that followed, so the loop calls Next only when it keeps
    // a row. Tours stops the loop after 20 turns if it never reaches Eof.
    int Tours = 0;
    while (!J.Eof() && ++Tours < 20) {
        if (J.FieldByName("Transfert_ID").AsInteger() % 2 == 0)
            J.Delete();
        else
            J.Next();
    }
    EXPECT_LT(Tours, 20);
    // The even keys 4002 and 4006 are deleted from the shown rows, which leaves 4001 and 4005.
    EXPECT_EQ(Ids(J), (QList<int>{4001, 4005}));
    J.Definir_Filtre("");
    // With no filter the hidden rows show again, but 4008 and the two even keys stay deleted.
    EXPECT_EQ(Ids(J), (QList<int>{4001, 4003, 4004, 4005, 4007}));

    J.Vider();
    EXPECT_TRUE(J.IsEmpty());
    // Delete on an empty set throws.
    EXPECT_THROW(J.Delete(), Erreur_Telvane);
    // Edit on an empty data set inserts.
    J.Edit();
    EXPECT_EQ(J.Etat(), Etat_Jeu::Insertion);
    J.FieldByName("Transfert_ID") = 1;
    J.Post();
    EXPECT_EQ(J.RecordCount(), 1);
    // Fermer makes the set inactive, and Edit then throws.
    J.Fermer();
    EXPECT_FALSE(J.Actif());
    EXPECT_THROW(J.Edit(), Erreur_Telvane);
}

TEST(Jeu_Donnees, Valeur_Changee_Replace_Sa_Ligne_Comme_Un_Tri_Complet)
{
    TJeu_Donnees J;
    Remplir(J);
    // Status<>3 hides 4002 and the NULL-status 4005. Sorted by amount descending, the shown rows
    // are 4003 (200), 4001 and 4004 (100 each, in load order).
    J.Definir_Filtre("Status<>3");
    J.Trier({{"Montant_Transfert", true}});
    ASSERT_TRUE(J.Locate("Transfert_ID", 4004));
    // Vue_Changee counts resets of the whole view; Ligne_Changee carries the position of a
    // repainted row.
    QSignalSpy Remises(&J, &TJeu_Donnees::Vue_Changee);
    QSignalSpy Lignes(&J, &TJeu_Donnees::Ligne_Changee);
    // No field: a row added with that amount, shown (at the top, the bottom, between).
    const struct {
        int Id;
        const char *Champ;
        QVariant Valeur;
    } Changements[] = {
        {4003, "Montant_Transfert", 1000}, {4001, "Status", 3},           {4002, "Status", 2},
        {4005, "Montant_Transfert", 100},  {4001, "Status", 0},           {4004, "Montant_Transfert", 100},
        {4002, "Montant_Transfert", 5},    {4003, "Correspondant_Num", "x"}, {4005, "Status", 1},
        {4010, nullptr, 5000},             {4011, nullptr, 1},            {4001, "Status", 3},
        {4012, nullptr, 300},              {4010, "Status", 3},           {4011, "Montant_Transfert", 2000},
    };
    for (const auto &C : Changements) {
        SCOPED_TRACE(C.Id);
        const int Remises_Avant = int(Remises.count());
        // The shown position of the row before the change, or -1 if it is hidden.
        const int Position_Avant = J.Position_De_La_Ligne(J.Chercher_Ligne("Transfert_ID", C.Id));
        if (C.Champ)
            J.Modifier_Valeur(J.Chercher_Ligne("Transfert_ID", C.Id), C.Champ, C.Valeur);
        else
            J.Ajouter_Ligne({{"Transfert_ID", C.Id}, {"Status", 2}, {"Montant_Transfert", C.Valeur}});
        // The row the clerk stands on stays current through the engine's edits.
        EXPECT_EQ(J.Valeur(J.Ligne_Courante(), "Transfert_ID").toInt(), 4004);
        // Temoin holds the same rows with the same filter, then sorts them all at once. Its order
        // is the reference the incremental update must match.
        TJeu_Donnees Temoin;
        Temoin.Charger_Depuis(J);
        Temoin.Definir_Filtre("Status<>3");
        Temoin.Trier({{"Montant_Transfert", true}});
        QList<int> Attendus;
        for (int P = 0; P < Temoin.RecordCount(); ++P)
            Attendus << Temoin.Valeur(Temoin.Ligne_A_La_Position(P), "Transfert_ID").toInt();
        QList<int> Vus;
        for (int P = 0; P < J.RecordCount(); ++P)
            Vus << J.Valeur(J.Ligne_A_La_Position(P), "Transfert_ID").toInt();
        EXPECT_EQ(Vus, Attendus);
        // Each row's position too, kept up to date row by row rather than rebuilt.
        for (int L = 0; L < J.Nombre_Lignes(); ++L)
            EXPECT_EQ(J.Position_De_La_Ligne(L), Temoin.Position_De_La_Ligne(L)) << L;
        // A change repaints, inserts or removes that row alone: the grid is never reset.
        EXPECT_EQ(Remises.count(), Remises_Avant);
        // When the row kept its position, the last repaint signal names that position.
        if (J.Position_De_La_Ligne(J.Chercher_Ligne("Transfert_ID", C.Id)) == Position_Avant && Position_Avant >= 0)
            EXPECT_EQ(Lignes.last().at(0).toInt(), Position_Avant);
    }
}

TEST(Jeu_Donnees, Modele_Suit_Chaque_Ligne_Qui_Entre_Sort_Ou_Bouge)
{
    TJeu_Donnees J;
    Remplir(J);
    J.Definir_Filtre("Status<>3");
    J.Trier({{"Montant_Transfert", true}});
    TModele_Grille Modele(&J);
    // Checks every signal of the model against its rows; a fault stops the program.
    QAbstractItemModelTester Testeur(&Modele, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QTableView Vue;
    // The view is attached so that the check at the end can compare the view's current row with
    // the cursor.
    Modele.Attacher_Vue(&Vue);
    QSignalSpy Remises(&Modele, &QAbstractItemModel::modelReset);
    QSignalSpy Entrees(&Modele, &QAbstractItemModel::rowsInserted);
    QSignalSpy Sorties(&Modele, &QAbstractItemModel::rowsRemoved);
    const auto Textes = [&] {
        QStringList T;
        for (int R = 0; R < Modele.rowCount(); ++R)
            T << Modele.index(R, 0).data().toString();
        return T;
    };
    const auto Attendus = [&] {
        QStringList T;
        for (int P = 0; P < J.RecordCount(); ++P)
            T << J.Texte(J.Ligne_A_La_Position(P), "Transfert_ID");
        return T;
    };
    // 4001 moves to status 3 and leaves the filter: exactly one rowsRemoved.
    J.Modifier_Valeur(J.Chercher_Ligne("Transfert_ID", 4001), "Status", 3); // leaves
    EXPECT_EQ(Sorties.count(), 1);
    // 4002 moves to status 2 and now passes Status<>3: exactly one rowsInserted.
    J.Modifier_Valeur(J.Chercher_Ligne("Transfert_ID", 4002), "Status", 2); // enters
    EXPECT_EQ(Entrees.count(), 1);
    // An amount of 1000 is the largest in the descending order, so 4004 moves to position 0.
    J.Modifier_Valeur(J.Chercher_Ligne("Transfert_ID", 4004), "Montant_Transfert", 1000); // moves to the top
    EXPECT_EQ(J.Valeur(J.Ligne_A_La_Position(0), "Transfert_ID").toInt(), 4004);
    J.Ajouter_Ligne({{"Transfert_ID", 4006}, {"Status", 2}, {"Montant_Transfert", 300}});
    // Column 0 of the grid is Transfert_ID, because no columns are defined, and the grid texts
    // equal the set's shown order.
    EXPECT_EQ(Textes(), Attendus());
    EXPECT_EQ(Remises.count(), 0);
    // The view's current row is the data set's.
    EXPECT_EQ(Vue.currentIndex().row(), J.RecNo() - 1);
}

// Rows of a further page: in the list's order they enter after the rows shown as one block
// (the grid keeps its rows and the cursor its row); in another order they take their places.
TEST(Jeu_Donnees, Lignes_Ajoutees_En_Bloc_Ou_A_Leur_Place)
{
    TJeu_Donnees J;
    Remplir(J);
    J.Definir_Filtre("Status<>3");
    // Id descending with status 3 and NULL hidden: 4004, 4003, 4001.
    J.Trier({{"Transfert_ID", true}});
    TModele_Grille Modele(&J);
    QAbstractItemModelTester Testeur(&Modele, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QTableView Vue;
    Modele.Attacher_Vue(&Vue);
    QSignalSpy Remises(&Modele, &QAbstractItemModel::modelReset);
    QSignalSpy Entrees(&Modele, &QAbstractItemModel::rowsInserted);
    // The added rows use the set's own field list, so their values line up with its fields.
    QList<Definition_Champ> Champs;
    for (int I = 0; I < J.Nombre_Champs(); ++I)
        Champs << J.Champ(I);
    // Builds one row's values in the order of Champs: id, date, status, number, choice, amount.
    const auto Ligne = [](int Id, int Status, double Montant) {
        return QVariantList{Id, QDate(2026, 11, 1), Status, "0661000000", "FLEXY", Montant};
    };
    // Each position as a data set loaded with every row at once gives it.
    const auto Comme_Un_Chargement = [&] {
        TJeu_Donnees Temoin;
        Temoin.Charger_Depuis(J);
        Temoin.Definir_Filtre(J.Filtre());
        Temoin.Trier(J.Tri());
        for (int L = 0; L < J.Nombre_Lignes(); ++L)
            EXPECT_EQ(J.Position_De_La_Ligne(L), Temoin.Position_De_La_Ligne(L)) << L;
    };
    ASSERT_TRUE(J.Locate("Transfert_ID", 4001)); // the last shown
    J.Position_De_La_Ligne(0);
    // All three keys are below 4001, so in id-descending order they all come after the shown rows.
    // 3998 has status 3 and stays hidden. 3999 and 3997 enter as one block at positions 3 to 4.
    J.Ajouter_Lignes(Champs, {Ligne(3999, 2, 700), Ligne(3998, 3, 10), Ligne(3997, 0, 20)});
    EXPECT_EQ(J.FieldByName("Transfert_ID").AsInteger(), 4001) << "the cursor keeps its row";
    EXPECT_EQ(Remises.count(), 0);
    ASSERT_EQ(Entrees.count(), 1);
    EXPECT_EQ(Entrees.first().at(1).toInt(), 3);
    EXPECT_EQ(Entrees.first().at(2).toInt(), 4);
    EXPECT_EQ(Ids(J), (QList<int>{4004, 4003, 4001, 3999, 3997}));
    // 3997 is the eighth row held: the five loaded, then 3999, 3998, 3997, which gives index 7.
    EXPECT_EQ(J.Chercher_Ligne("Transfert_ID", 3997), 7);
    Comme_Un_Chargement();
    ASSERT_TRUE(J.Locate("Transfert_ID", 4003));
    // After an ascending amount sort, new rows don't follow the list's order: 3995, with an amount
    // of 5, takes position 0.
    J.Trier({{"Montant_Transfert", false}});
    J.Ajouter_Lignes(Champs, {Ligne(3996, 2, 150), Ligne(3995, 2, 5)});
    EXPECT_EQ(J.FieldByName("Transfert_ID").AsInteger(), 4003) << "the cursor keeps its row";
    Comme_Un_Chargement();
    EXPECT_EQ(J.Valeur(J.Ligne_A_La_Position(0), "Transfert_ID").toInt(), 3995);
    // Rows of other fields are refused, the rows held kept.
    EXPECT_THROW(J.Ajouter_Lignes(Champs.mid(1), {Ligne(3994, 2, 1).mid(1)}), Erreur_Telvane);
    EXPECT_EQ(J.Nombre_Lignes(), 10);
}

TEST(Jeu_Donnees, Recherche_Par_Numero_Comme_Un_Parcours)
{
    TJeu_Donnees J;
    Remplir(J);
    // The second 4002 has only an id and status 1. A lookup must answer the first row, index 1.
    J.Ajouter_Ligne({{"Transfert_ID", 4002}, {"Status", 1}}); // the same number twice: the first row answers
    // The whole-number lookup against the row-by-row walk (case-insensitive search walks).
    const auto Comparer = [&](const char *Etape) {
        SCOPED_TRACE(Etape);
        for (const QVariant &Cle : {QVariant(4001), QVariant(4002), QVariant(4004), QVariant(4005), QVariant(4006),
                                    QVariant(4007), QVariant("4003"), QVariant(" 4004 "), QVariant("abc"), QVariant(""),
                                    QVariant(4004.0), QVariant()}) {
            SCOPED_TRACE(Cle.toString().toStdString());
            EXPECT_EQ(J.Chercher_Ligne("Transfert_ID", Cle), J.Chercher_Ligne("Transfert_ID", Cle, Locate_Insensible_Casse));
        }
    };
    // Each step below changes the keys a different way (add, renumber, delete, insert in the
    // middle, edit and post, reload), and the lookup must still agree with the walk.
    Comparer("chargé");
    EXPECT_EQ(J.Chercher_Ligne("Transfert_ID", 4002), 1);
    J.Ajouter_Ligne({{"Transfert_ID", 4006}});
    Comparer("ajout");
    J.Modifier_Valeur(J.Chercher_Ligne("Transfert_ID", 4003), "Transfert_ID", 4007);
    Comparer("numéro changé");
    J.Supprimer_Ligne(J.Chercher_Ligne("Transfert_ID", 4001));
    Comparer("suppression");
    J.First();
    J.Next();
    // Insert puts the new row before the second shown row, so the key 4001 comes back in the
    // middle of the list.
    J.Insert();
    J.FieldByName("Transfert_ID") = 4001;
    J.Post();
    Comparer("insertion au milieu");
    ASSERT_TRUE(J.Locate("Transfert_ID", 4005));
    J.Edit();
    J.FieldByName("Transfert_ID") = 4008;
    J.Post();
    Comparer("édition");
    // The row renumbered from 4005 to 4008 is found under its new key and keeps its amount of 50.
    EXPECT_EQ(J.Valeur(J.Chercher_Ligne("Transfert_ID", 4008), "Montant_Transfert").toDouble(), 50);
    TJeu_Donnees Copie;
    Copie.Charger_Depuis(J);
    // J is reloaded from its own copy, to check the lookup after a full load of rows.
    J.Charger_Depuis(Copie);
    Comparer("rechargé");
}

// Rows loaded at once are calculated when one of their calculated fields is first read,
// whatever reads it; each way of reading sees the values a calculation at load gave.
TEST(Jeu_Donnees, Champs_Calcules_Remplis_A_La_Premiere_Lecture)
{
    // Each case is one way of reading a calculated field, with the text it must give.
    struct Cas {
        const char *Nom;
        std::function<QString(TJeu_Donnees &)> Lire;
        QString Attendu;
    };
    const auto Id_Courant = [](TJeu_Donnees &J) { return J.FieldByName("Transfert_ID").AsString(); };
    const QList<Cas> Table = {
        {"valeur", [](TJeu_Donnees &J) { return J.Valeur(J.Chercher_Ligne("Transfert_ID", 4002), "Status_Text").toString(); }, "Echec"},
        {"texte affiché", [](TJeu_Donnees &J) { return J.Texte_Affiche(J.Chercher_Ligne("Transfert_ID", 4003), "Montant_Double"); }, "400 DA"},
        {"champ du curseur",
         [](TJeu_Donnees &J) {
             J.Locate("Transfert_ID", 4005);
             return J.FieldByName("Status_Text").AsString();
         },
         "Inconnu"},
        {"grille",
         [](TJeu_Donnees &J) {
             TModele_Grille M(&J);
             M.Definir_Colonnes({Colonne_Grille{"Transfert_ID", "N"}, Colonne_Grille{"Status_Text", "Status"}});
             QStringList T;
             for (int R = 0; R < M.rowCount(); ++R)
                 T << M.data(M.index(R, 1)).toString();
             return T.join(u',');
         },
         "Succès,Echec,Succès,Echec,Inconnu"},
        {"filtre", [&](TJeu_Donnees &J) {
             J.Definir_Filtre("Status_Text='Succès'");
             QStringList T;
             for (int I : Ids(J))
                 T << QString::number(I);
             return T.join(u',');
         }, "4001,4003"},
        {"tri", [&](TJeu_Donnees &J) {
             // Sort by Montant_Double descending: 1000 (4002), 400 (4003), then 200 for 4001 and
             // 4004 in load order, then 100 (4005).
             J.Trier({{"Montant_Double", true}});
             QStringList T;
             for (int I : Ids(J))
                 T << QString::number(I);
             return T.join(u',');
         }, "4002,4003,4001,4004,4005"},
        {"locate", [&](TJeu_Donnees &J) { return J.Locate("Status_Text", "Inconnu") ? Id_Courant(J) : QString(); }, "4005"},
        {"chercher", [](TJeu_Donnees &J) { return QString::number(J.Chercher_Ligne("Montant_Double", 1000.0)); }, "1"},
        {"édition", [](TJeu_Donnees &J) {
             // 4004 has status 0. Its text reads "Echec" while the edit is open and still after
             // Post.
             J.Locate("Transfert_ID", 4004);
             J.Edit();
             const QString T = J.FieldByName("Status_Text").AsString();
             J.Post();
             return T + u'/' + J.FieldByName("Status_Text").AsString();
         }, "Echec/Echec"},
        {"copie", [](TJeu_Donnees &J) {
             TJeu_Donnees Copie;
             Copie.Charger_Depuis(J);
             return Copie.Valeur(1, "Status_Text").toString();
         }, "Echec"},
    };
    for (const Cas &C : Table) {
        SCOPED_TRACE(C.Nom);
        // A fresh set for each case, so one case's reads don't calculate rows for the next.
        TJeu_Donnees J;
        Remplir(J);
        // The fields and values are copied before the calculated fields are added, so the copied
        // rows hold only the six read fields.
        QList<Definition_Champ> Champs;
        QList<QVariantList> Lignes;
        for (int I = 0; I < J.Nombre_Champs(); ++I)
            Champs << J.Champ(I);
        for (int L = 0; L < J.Nombre_Lignes(); ++L) {
            QVariantList V;
            for (int I = 0; I < J.Nombre_Champs(); ++I)
                V << J.Valeur(L, I);
            Lignes << V;
        }
        J.Ajouter_Champ_Calcule("Status_Text", QMetaType::QString);
        J.Ajouter_Champ_Calcule("Montant_Double", QMetaType::Double);
        J.Definir_Format_Affichage("Montant_Double", [](const QVariant &V) { return QString::number(V.toInt()) + " DA"; });
        int Appels = 0;
        J.Definir_Calcul([&](TJeu_Donnees &Jeu, int L) {
            ++Appels;
            const QVariant S = Jeu.Valeur(L, "Status");
            Jeu.Modifier_Valeur(L, "Status_Text", S.isNull() ? "Inconnu" : S.toInt() == 2 ? "Succès" : "Echec");
            Jeu.Modifier_Valeur(L, "Montant_Double", 2 * Jeu.Valeur(L, "Montant_Transfert").toDouble());
        });
        // Reloads the same rows. The calculated fields and the calculation set above stay.
        J.Charger_Lignes(Champs, Lignes);
        // Loading alone runs no calculation.
        EXPECT_EQ(Appels, 0) << "no row read yet";
        EXPECT_EQ(C.Lire(J).toStdString(), C.Attendu.toStdString());
        const int Apres_Lecture = Appels;
        EXPECT_GE(Apres_Lecture, 1);
        // At most one calculation per row, plus one for the post in the edit case.
        EXPECT_LE(Apres_Lecture, J.Nombre_Lignes() + 1);
        // Reading every row's calculated field must not calculate again any row already done.
        for (int L = 0; L < J.Nombre_Lignes(); ++L)
            J.Valeur(L, "Status_Text");
        EXPECT_LE(Appels, J.Nombre_Lignes() + 1) << "each row calculated once, and once more after an edit";
    }
}

TEST(Jeu_Donnees, Copie_D_Un_Autre_Jeu)
{
    TJeu_Donnees Liste, Recherche;
    Remplir(Liste);
    // The copy takes the rows, and its own filter then acts only on the copy.
    Recherche.Charger_Depuis(Liste);
    Recherche.Definir_Filtre("Status=2");
    EXPECT_EQ(Ids(Recherche), (QList<int>{4001, 4003}));
    // The source still shows all five rows after the copy's filter.
    EXPECT_EQ(Liste.RecordCount(), 5);
}

// ----- Table model --------------------------------------------------------------------------------

TEST(Jeu_Donnees, Modele_Texte_Couleurs_Et_Suivi_Du_Curseur)
{
    TJeu_Donnees J;
    Remplir(J);
    // Amounts show as whole numbers followed by " DA"; for example, 500 shows as "500 DA".
    J.Definir_Format_Affichage("Montant_Transfert", [](const QVariant &V) { return QString::number(V.toInt()) + " DA"; });
    TModele_Grille M(&J);
    // The first flag of the four makes the column bold, as the font checks below show.
    Colonne_Grille Numero{"Correspondant_Num", "Numéro", Qt::AlignHCenter, {true, false, false, false}};
    Colonne_Grille Montant{"Montant_Transfert", "Montant", Qt::AlignRight};
    Montant.Modifiable = true;
    // The "Absent" column names no field, so its cells show an empty text.
    M.Definir_Colonnes({Numero, Montant, Colonne_Grille{"Absent", "Vide"}});
    // The colouring throws for a NULL status; the model then shows that row with no colours.
    // Status 3 gives a red background with white text. The amount column gets blue text, which
    // overrides the white.
    M.Definir_Coloriage([](const TJeu_Donnees &Jeu, int L, const QString &Champ) {
        if (Jeu.Valeur(L, "Status").isNull())
            throw Erreur_Telvane("pas de statut");
        Couleurs_Cellule C;
        if (Jeu.Valeur(L, "Status").toInt() == 3)
            C = {QColor(0xE7, 0x01, 0x30), Qt::white};
        if (Champ == "Montant_Transfert")
            C.Texte = Qt::blue;
        return C;
    });

    ASSERT_EQ(M.rowCount(), 5);
    ASSERT_EQ(M.columnCount(), 3);
    EXPECT_EQ(M.headerData(0, Qt::Horizontal).toString(), "Numéro");
    EXPECT_EQ(M.data(M.index(1, 0)).toString(), "0770445566");
    EXPECT_EQ(M.data(M.index(1, 1)).toString(), "500 DA");
    EXPECT_EQ(M.data(M.index(1, 2)).toString(), "");
    // Only the horizontal part of the alignment is compared.
    EXPECT_EQ(M.data(M.index(1, 0), Qt::TextAlignmentRole).toInt() & Qt::AlignHorizontal_Mask, int(Qt::AlignHCenter));
    EXPECT_TRUE(M.data(M.index(1, 0), Qt::FontRole).value<QFont>().bold());
    // A column without the bold flag has no font role at all.
    EXPECT_FALSE(M.data(M.index(1, 1), Qt::FontRole).isValid());
    EXPECT_EQ(M.data(M.index(1, 0), Qt::BackgroundRole).value<QColor>(), QColor(0xE7, 0x01, 0x30));
    EXPECT_EQ(M.data(M.index(1, 1), Qt::ForegroundRole).value<QColor>(), QColor(Qt::blue));
    EXPECT_FALSE(M.data(M.index(0, 0), Qt::BackgroundRole).isValid());
    // Row 4 is 4005, whose NULL status makes the colouring throw.
    EXPECT_FALSE(M.data(M.index(4, 0), Qt::BackgroundRole).isValid()); // a failing colouring is ignored
    EXPECT_FALSE(M.flags(M.index(0, 0)) & Qt::ItemIsEditable);
    ASSERT_TRUE(M.flags(M.index(0, 1)) & Qt::ItemIsEditable);

    QSignalSpy Changes(&M, &QAbstractItemModel::dataChanged);
    // The text "125" converts into the amount, and the cell then shows it through the display
    // format.
    EXPECT_TRUE(M.setData(M.index(0, 1), "125"));
    EXPECT_EQ(M.data(M.index(0, 1)).toString(), "125 DA");
    {
        // A value that doesn't fit is refused with the error box, as the grids did.
        Repondeur_Scripte Repondeur;
        EXPECT_FALSE(M.setData(M.index(0, 1), "abc"));
        ASSERT_EQ(Repondeur.Demandes().size(), 1);
        EXPECT_EQ(Repondeur.Demandes()[0].Genre, Genre_Dialogue::Erreur);
        EXPECT_TRUE(Repondeur.Textes()[0].contains("abc"));
        EXPECT_EQ(M.data(M.index(0, 1)).toString(), "125 DA");
    }
    EXPECT_GE(Changes.count(), 1);

    QSignalSpy Remises(&M, &QAbstractItemModel::modelReset);
    // Changing the filter resets the whole model once, unlike the row-by-row signals for single
    // changes.
    J.Definir_Filtre("Status=2");
    EXPECT_EQ(Remises.count(), 1);
    EXPECT_EQ(M.rowCount(), 2);
    // Descending on the amount column: 4003 (200) comes before 4001, which now holds 125.
    M.sort(1, Qt::DescendingOrder);
    EXPECT_EQ(M.data(M.index(0, 1)).toString(), "200 DA");

    QTableView Vue;
    M.Attacher_Vue(&Vue);
    // With the view attached, the cursor's row becomes the view's current row: 4001 is second, at
    // view row 1.
    ASSERT_TRUE(J.Locate("Transfert_ID", 4001));
    EXPECT_EQ(Vue.currentIndex().row(), 1);
    // Setting the view's current index moves the data set's cursor to that row.
    Vue.setCurrentIndex(M.index(0, 0));
    EXPECT_EQ(J.FieldByName("Transfert_ID").AsInteger(), 4003);
    J.Definir_Filtre("");
    EXPECT_EQ(Vue.currentIndex().row(), 0);
    EXPECT_EQ(M.rowCount(), 5);
}

TEST(Jeu_Donnees, Modele_Sans_Colonnes_Montre_Chaque_Champ)
{
    TJeu_Donnees J;
    // The model exists before the set has any fields, and it follows the fields defined
    // afterwards.
    TModele_Grille M(&J);
    Remplir(J);
    // With no columns defined, there is one column per field, headed by the field name.
    ASSERT_EQ(M.columnCount(), 6);
    EXPECT_EQ(M.headerData(1, Qt::Horizontal).toString(), "Date");
    EXPECT_EQ(M.data(M.index(0, 1)).toString(), "12/12/2026");
    // The integer key is right-aligned by default.
    EXPECT_EQ(M.data(M.index(0, 0), Qt::TextAlignmentRole).toInt() & Qt::AlignHorizontal_Mask, int(Qt::AlignRight));
    J.Ajouter_Champ_Calcule("Calcul", QMetaType::QString);
    // Adding a calculated field adds a column.
    EXPECT_EQ(M.columnCount(), 7);
}
