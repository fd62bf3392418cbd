// The move of old rows to the archive: nothing lost when the archive already holds the
// number with other content, a refused move logged and tried again, the day's list
// reloaded after the move; and the main window with one row, for review.
#include "Environnement_Test.h"
#include "SQL_Test.h"

#include "common/Fontions_Procedures_Unit.h"
#include "common/Parametres_Unit.h"
#include "data/Procedures_SQL.h"
#include "ui/Main_Unit.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
#include <QSqlQuery>
#include <QVariant>

namespace {
QString Texte(const QString &Sql)
{
    QSqlQuery Q(Base_Test_BDD::Base());
    return Q.exec(Sql) && Q.next() ? Q.value(0).toString() : QStringLiteral("?");
}

// What a table holds: "id:number" in order of number then content.
QString Contenu(const char *Table)
{
    return Texte(QStringLiteral("SELECT GROUP_CONCAT(CONCAT(Transfert_ID, ':', Correspondant_Num) "
                                "ORDER BY Transfert_ID, Correspondant_Num) FROM %1").arg(QLatin1String(Table)));
}

void Activer(QWidget &Fenetre)
{
    QEvent Activation(QEvent::WindowActivate);
    QApplication::sendEvent(&Fenetre, &Activation);
}
} // namespace

class Archive : public Base_Test_BDD {
protected:
    Dossier_Programme_Temporaire Dossier;
    void SetUp() override
    {
        Base_Test_BDD::SetUp();
        Le_Poste_Est_Serveur = true;
        Executer("DROP TRIGGER IF EXISTS archive_en_panne");
        Executer("DELETE FROM transfert_table");
        Executer("DELETE FROM transfert_archive_table");
    }
    void TearDown() override { Executer("DROP TRIGGER IF EXISTS archive_en_panne"); }
};

TEST_F(Archive, Numero_Deja_Pris_Dans_L_Archive_Rien_Perdu_Rien_En_Double)
{
    Executer("INSERT INTO transfert_table (Transfert_ID, Correspondant_Num, Montant_Transfert, Date, Status) VALUES "
             "(4010, '0770000010', 100, CURDATE() - INTERVAL 5 DAY, 2), "
             "(4011, '0770000011', 200, CURDATE() - INTERVAL 5 DAY, 2), "
             "(4012, '0770000012', 300, CURDATE(), 2)");
    // An archive from an older installation: 4010 with other content, and 4011's very
    // row, copied by a run that did not delete.
    Executer("INSERT INTO transfert_archive_table (Transfert_ID, Correspondant_Num, Montant_Transfert, Date, Status) "
             "VALUES (4010, '0550000099', 999, CURDATE() - INTERVAL 400 DAY, 3)");
    Executer("INSERT INTO transfert_archive_table SELECT * FROM transfert_table WHERE Transfert_ID = 4011");
    TMain_Form Principale;
    Principale.Archiver_Operations_Anciennes();
    Principale.Archiver_Operations_Anciennes();
    EXPECT_EQ(Contenu("transfert_table"), "4012:0770000012");
    EXPECT_EQ(Contenu("transfert_archive_table"), "4010:0550000099,4010:0770000010,4011:0770000011");
    // The copy is the row itself.
    EXPECT_EQ(Texte("SELECT Montant_Transfert FROM transfert_archive_table WHERE Correspondant_Num='0770000010'"), "100");
}

TEST_F(Archive, Numeros_De_L_Archive_Autour_Des_Lignes_Anciennes)
{
    // Where the archive's numbers stand beside the table's: below them (the usual case),
    // above them (an archive of an older installation), between the old rows and the day's,
    // or on an old row that an earlier run copied, at either end of the table's numbers.
    // Each old row ends once in the archive, the day's rows stay.
    struct Cas {
        const char *Nom;
        QList<std::pair<int, int>> Table; // number, days ago
        int Archive;                      // a row of its own, or the copy of the table's row
        bool Copie;
        const char *Reste;
        const char *Archivees;
    };
    const Cas Table[] = {
        {"en dessous", {{4050, 5}, {4051, 0}}, 100, false, "4051:0770004051", "100:0550000100,4050:0770004050"},
        {"au-dessus", {{4050, 5}, {4051, 0}}, 9000, false, "4051:0770004051", "4050:0770004050,9000:0550009000"},
        {"entre les anciennes et celles du jour", {{4050, 5}, {4060, 0}}, 4055, false, "4060:0770004060",
         "4050:0770004050,4055:0550004055"},
        {"copie de la plus petite", {{4050, 5}, {4052, 4}, {4070, 0}}, 4050, true, "4070:0770004070",
         "4050:0770004050,4052:0770004052"},
        {"copie de la plus grande, au-dessus de celles du jour", {{4049, 0}, {4052, 6}}, 4052, true, "4049:0770004049",
         "4052:0770004052"},
    };
    for (const Cas &C : Table) {
        SCOPED_TRACE(C.Nom);
        Executer("DELETE FROM transfert_table");
        Executer("DELETE FROM transfert_archive_table");
        for (const auto &[Numero, Jours] : C.Table)
            Executer("INSERT INTO transfert_table (Transfert_ID, Correspondant_Num, Date, Status) "
                     "VALUES (?, ?, CURDATE() - INTERVAL ? DAY, 2)",
                     {Numero, QStringLiteral("077000%1").arg(Numero), Jours});
        if (C.Copie)
            Executer("INSERT INTO transfert_archive_table SELECT * FROM transfert_table WHERE Transfert_ID=?", {C.Archive});
        else
            Executer("INSERT INTO transfert_archive_table (Transfert_ID, Correspondant_Num, Date, Status) "
                     "VALUES (?, ?, CURDATE() - INTERVAL 400 DAY, 2)",
                     {C.Archive, QStringLiteral("0550%1").arg(C.Archive, 6, 10, QLatin1Char('0'))});
        TMain_Form Principale;
        Principale.Archiver_Operations_Anciennes();
        EXPECT_EQ(Contenu("transfert_table").toStdString(), C.Reste);
        EXPECT_EQ(Contenu("transfert_archive_table").toStdString(), C.Archivees);
    }
}

TEST_F(Archive, Deplacement_Refuse_Note_Puis_Repris_Et_Liste_Rechargee)
{
    Executer("INSERT INTO transfert_table (Transfert_ID, Correspondant_Num, Date, Status) VALUES "
             "(4020, '0770000020', CURDATE() - INTERVAL 4 DAY, 2), (4021, '0770000021', CURDATE(), 2)");
    Executer("CREATE TRIGGER archive_en_panne BEFORE INSERT ON transfert_archive_table FOR EACH ROW "
             "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'archive en panne'");
    TMain_Form Principale;
    Principale.Commencer();
    const QString Filtre_Du_Jour = Principale.Transfert->Filtre();
    // The day's list is read with the day's rows only.
    EXPECT_LT(Principale.Transfert->Chercher_Ligne("Transfert_ID", 4020), 0);
    ASSERT_GE(Principale.Transfert->Chercher_Ligne("Transfert_ID", 4021), 0);

    // Refused: nothing moves, nothing is lost, the program's log says why.
    Activer(Principale);
    EXPECT_EQ(Contenu("transfert_table"), "4020:0770000020,4021:0770000021");
    EXPECT_EQ(Contenu("transfert_archive_table"), "");
    const QString Journal = QString::fromUtf8(Dossier.Lire(Fichier_Journal_Programme));
    EXPECT_TRUE(Journal.contains("Archivage des opérations anciennes échoué")) << Journal.toStdString();
    EXPECT_TRUE(Journal.contains("archive en panne")) << Journal.toStdString();

    // The next activation tries again; a list that held the whole table is read again
    // without the row.
    Executer("DROP TRIGGER archive_en_panne");
    Principale.Ouvrir_Transfert(TMain_Form::TransfertSQL);
    ASSERT_GE(Principale.Transfert->Chercher_Ligne("Transfert_ID", 4020), 0);
    Activer(Principale);
    EXPECT_EQ(Contenu("transfert_table"), "4021:0770000021");
    EXPECT_EQ(Contenu("transfert_archive_table"), "4020:0770000020");
    EXPECT_LT(Principale.Transfert->Chercher_Ligne("Transfert_ID", 4020), 0);
    EXPECT_GE(Principale.Transfert->Chercher_Ligne("Transfert_ID", 4021), 0);
    EXPECT_EQ(Principale.Transfert->Filtre(), Filtre_Du_Jour);
    EXPECT_EQ(Principale.Transfert->RecordCount(), 1);
    // Nothing more to say once it worked.
    EXPECT_EQ(QString::fromUtf8(Dossier.Lire(Fichier_Journal_Programme)), Journal);
}

TEST_F(Archive, Vue_Du_Jour_Lue_Seule_Et_Gardee_A_L_Ouverture)
{
    Executer("INSERT INTO transfert_table (Transfert_ID, Correspondant_Num, Date, Status) VALUES "
             "(4040, '0770000040', CURDATE() - INTERVAL 1 DAY, 2), (4041, '0770000041', CURDATE(), 2), "
             "(4042, '0770000042', CURDATE(), 3)");
    // The server finds the day's rows by the index on Date.
    EXPECT_NE(Texte("SELECT COUNT(*) FROM information_schema.statistics WHERE table_schema = DATABASE() "
                    "AND table_name = 'transfert_table' AND column_name = 'Date'"),
              "0");
    TMain_Form Principale;
    Principale.Commencer();
    EXPECT_EQ(Principale.Transfert->Nombre_Lignes(), 2) << "only the day's rows are read";
    EXPECT_EQ(Principale.Transfert->RecordCount(), 2);
    EXPECT_EQ(Principale.Transfert->Valeur(Principale.Transfert->Ligne_A_La_Position(0), "Transfert_ID").toInt(), 4042);

    // What the operation window's opening does to the list: the cursor back on top, the
    // rows neither read nor filtered again.
    Principale.Transfert->Last();
    int Remises = 0;
    QObject::connect(Principale.Modele_Transfert, &QAbstractItemModel::modelReset, [&] { ++Remises; });
    Principale.Afficher_Operations_Du_Jour();
    EXPECT_EQ(Remises, 0);
    EXPECT_EQ(Principale.Transfert->RecNo(), 1);

    // Another day is read from the table.
    const QString Hier = QDate::currentDate().addDays(-1).toString("dd/MM/yyyy");
    Principale.Filtrer_Transfert("Date='" + Hier + "'", "Date=" + Convertir_Date_SQL(Hier));
    EXPECT_EQ(Principale.Transfert->Nombre_Lignes(), 1);
    EXPECT_EQ(Principale.Transfert->RecordCount(), 1);
    EXPECT_EQ(Principale.Transfert->Valeur(0, "Transfert_ID").toInt(), 4040);
    Principale.Afficher_Operations_Du_Jour();
    EXPECT_EQ(Principale.Transfert->RecordCount(), 2);
}

// The day read again fits its columns to what its rows show now: a row whose values
// changed, and a row whose user was renamed (a name its values do not hold).
TEST_F(Archive, Colonnes_Ajustees_Aux_Textes_Relus)
{
    Executer("INSERT INTO user_table (Nom, UserName, Password, Type_ID, Actif) VALUES ('Ali', 'ALI', '', 0, 1)");
    const QString Utilisateur = Texte("SELECT User_ID FROM user_table WHERE UserName='ALI'");
    Executer("INSERT INTO client_table (Nom, Numero_Tel) VALUES ('AMI', '0770123456')");
    Executer("INSERT INTO transfert_table (Transfert_ID, Operateur_ID, Mode_ID, Correspondant_Num, Montant_Transfert, "
             "User_ID, Status, Date, Heure, Choix) VALUES (4050, 7, 1, '0770123456', 100, ?, 2, CURDATE(), '10:42:17', "
             "'Transfert')",
             {Utilisateur});
    TMain_Form Principale;
    Principale.Commencer();
    Principale.show();
    ASSERT_EQ(Principale.Transfert->RecordCount(), 1);
    QTableView *Grille = Principale.Transf_DBGrid;
    const QAbstractItemModel *Modele = Grille->model();
    const auto Entier = [&](const QString &Titre, const QString &Attendu) {
        for (int C = 0; C < Modele->columnCount(); ++C)
            if (Modele->headerData(C, Qt::Horizontal).toString() == Titre) {
                const QString Valeur = Modele->data(Modele->index(0, C)).toString();
                EXPECT_EQ(Valeur, Attendu);
                EXPECT_LE(QFontMetrics(Grille->font()).horizontalAdvance(Valeur), Grille->columnWidth(C) - 6)
                    << Titre.toStdString();
                return;
            }
        ADD_FAILURE() << "no column " << Titre.toStdString();
    };
    Entier("Utilisateur", "Ali");
    Entier("Client", "AMI");

    Executer("UPDATE user_table SET Nom='MOHAMED-AMINE BENABDELKADER' WHERE UserName='ALI'");
    Principale.Commencer();
    Entier("Utilisateur", "MOHAMED-AMINE BENABDELKADER");
    Executer("UPDATE client_table SET Nom='ETABLISSEMENT DES TELECOMMUNICATIONS DU SUD' WHERE Numero_Tel='0770123456'");
    Principale.Commencer();
    Entier("Client", "ETABLISSEMENT DES TELECOMMUNICATIONS DU SUD");
}

TEST_F(Archive, Image_De_La_Fenetre_Principale_Avec_Une_Ligne)
{
    Executer("INSERT INTO user_table (Nom, UserName, Password, Type_ID, Actif) VALUES ('Karima', 'KARIMA', '', 0, 1)");
    const QString Utilisateur = Texte("SELECT User_ID FROM user_table WHERE UserName='KARIMA'");
    Executer("INSERT INTO client_table (Nom, Numero_Tel) VALUES ('BENALI KARIM', '0770123456')");
    Executer("INSERT INTO transfert_table (Transfert_ID, Operateur_ID, Mode_ID, Correspondant_Num, Montant_Transfert, "
             "Supplement, Message_Transfert, User_ID, Status, Date, Heure, Ancien_Credit, Nouveau_Credit, Ancien_Bonus, "
             "Nouveau_Bonus, Choix) VALUES (4030, 7, 1, '0770123456', 1000, 20, "
             "'VOUS AVEZ TRANSFERE DE VOTRE COMPTE 1000DA AU 0770123456. MERCI', ?, 2, CURDATE(), '10:42:17', "
             "12500, 11500, 300, 300, 'Transfert')",
             {Utilisateur});
    TMain_Form Principale;
    Principale.Commencer();
    Principale.show();
    Activer(Principale); // the banner and the header
    ASSERT_EQ(Principale.Transfert->RecordCount(), 1);
    EXPECT_EQ(Principale.size(), QSize(1366, 768)) << "the whole screen";
    // Every title and every cell of the row is whole in its column.
    QTableView *Grille = Principale.Transf_DBGrid;
    const QAbstractItemModel *Modele = Grille->model();
    for (int C = 0; C < Modele->columnCount(); ++C) {
        if (Grille->isColumnHidden(C))
            continue;
        const QString Titre = Modele->headerData(C, Qt::Horizontal).toString();
        QFont Police_Titre = Grille->horizontalHeader()->font();
        if (const QVariant F = Modele->headerData(C, Qt::Horizontal, Qt::FontRole); F.isValid())
            Police_Titre = F.value<QFont>();
        EXPECT_LE(QFontMetrics(Police_Titre).horizontalAdvance(Titre) + 8, Grille->columnWidth(C)) << Titre.toStdString();
        const QModelIndex I = Modele->index(0, C);
        QFont Police = Grille->font();
        if (const QVariant F = Modele->data(I, Qt::FontRole); F.isValid())
            Police = F.value<QFont>();
        const QString Valeur = Modele->data(I).toString();
        // The operator's message may take a second line of the row.
        const int Lignes = Titre == "Message opérateur" ? 2 : 1;
        const QRect Place = QFontMetrics(Police).boundingRect(QRect(0, 0, Grille->columnWidth(C) - 6, 1000),
                                                             Qt::TextWordWrap, Valeur);
        EXPECT_LE(Place.width(), Grille->columnWidth(C) - 6) << Titre.toStdString() << ": " << Valeur.toStdString();
        EXPECT_LE(Place.height(), Lignes * QFontMetrics(Police).lineSpacing())
            << Titre.toStdString() << ": " << Valeur.toStdString();
        EXPECT_LE(Place.height() + 2, Grille->rowHeight(0)) << Titre.toStdString();
        EXPECT_EQ(Modele->data(I, Qt::ToolTipRole).toString(), Valeur);
    }
    // The columns share the grid's width: no scroll bar.
    int Total = 0;
    for (int C = 0; C < Modele->columnCount(); ++C)
        Total += Grille->isColumnHidden(C) ? 0 : Grille->columnWidth(C);
    EXPECT_LE(Total, Grille->viewport()->width()) << [&] {
        std::string L;
        for (int C = 0; C < Modele->columnCount(); ++C)
            L += std::to_string(Grille->columnWidth(C)) + " ";
        return L;
    }();
    EXPECT_FALSE(Grille->horizontalScrollBar()->isVisible());
    EXPECT_TRUE(Principale.grab().save(QCoreApplication::applicationDirPath() + "/Main_Form_Une_Ligne.png"));
}
