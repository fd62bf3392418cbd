// The ini class reads and writes the files as the original's profile calls did.
#include "Environnement_Test.h"

#include "platform/Fichier_Ini.h"

#include <QDir>
#include <QFile>
#include <sys/stat.h>
#include <unistd.h>

namespace {
const QByteArray Contenu_Type =
    "[Parametres]\r\n"
    "Seil_Alerte=750\r\n"
    "Vide=\r\n"
    "Jouer_Sons=0\r\n"
    "Vrai=2\r\n"
    "Negatif=-1\r\n"
    "Texte=abc\r\n"
    "Hexa=$1F\r\n"
    "Garbage=12abc\r\n"
    "Guillemets=\"38162\"\r\n"
    "Inconnue=gardee\r\n"
    "; un commentaire\r\n"
    "[Autre]\r\n"
    "Cle=valeur\r\n";
}

class Fichier_Ini_Test : public ::testing::Test {
protected:
    Dossier_Programme_Temporaire Dossier;
    QString Chemin() const { return Dossier.Fichier("Essai.ini"); }
};

TEST_F(Fichier_Ini_Test, Lectures)
{
    Dossier.Ecrire("Essai.ini", Contenu_Type);
    const Fichier_Ini Ini(Chemin());
    struct Cas { const char *Section, *Cle; int Defaut; int Attendu; };
    const Cas Entiers[] = {
        {"Parametres", "Seil_Alerte", 500, 750},
        {"PARAMETRES", "seil_alerte", 500, 750}, // names without regard to case
        {"Parametres", "Absente", 500, 500},
        {"Absente", "Seil_Alerte", 42, 42},
        {"Parametres", "Vide", 500, 500},       // present but empty: not a number
        {"Parametres", "Texte", 7, 7},
        {"Parametres", "Garbage", 7, 7},
        {"Parametres", "Negatif", 0, -1},
        {"Parametres", "Hexa", 0, 31},
    };
    for (const Cas &C : Entiers) {
        SCOPED_TRACE(std::string(C.Section) + "/" + C.Cle);
        EXPECT_EQ(Ini.Lire_Entier(C.Section, C.Cle, C.Defaut), C.Attendu);
    }
    EXPECT_EQ(Ini.Lire_Texte("Parametres", "Vide", "defaut"), "");
    EXPECT_EQ(Ini.Lire_Texte("parametres", "TEXTE", ""), "abc");
    EXPECT_EQ(Ini.Lire_Texte("Parametres", "Guillemets", ""), "38162");
    EXPECT_EQ(Ini.Lire_Texte("Parametres", "Absente", "defaut"), "defaut");
    // A Boolean is any non-zero integer; anything else gives the default.
    EXPECT_FALSE(Ini.Lire_Booleen("Parametres", "Jouer_Sons", true));
    EXPECT_TRUE(Ini.Lire_Booleen("Parametres", "Vrai", false));
    EXPECT_TRUE(Ini.Lire_Booleen("Parametres", "Negatif", false));
    EXPECT_TRUE(Ini.Lire_Booleen("Parametres", "Texte", true));
    EXPECT_FALSE(Ini.Lire_Booleen("Parametres", "Vide", false));
    EXPECT_TRUE(Ini.Lire_Booleen("Parametres", "Absente", true));
}

TEST_F(Fichier_Ini_Test, Ecriture_Garde_Les_Autres_Cles)
{
    Dossier.Ecrire("Essai.ini", Contenu_Type);
    {
        Fichier_Ini Ini(Chemin());
        EXPECT_TRUE(Ini.Ecrire_Booleen("parametres", "JOUER_SONS", true));
        EXPECT_TRUE(Ini.Ecrire_Entier("Nouvelle", "N", 12));
        EXPECT_TRUE(Ini.Ecrire_Texte("Parametres", "Ligne", "a\r\nb=c"));
    }
    const QByteArray Ecrit = Dossier.Lire("Essai.ini");
    EXPECT_TRUE(Ecrit.contains("Inconnue=gardee"));
    EXPECT_TRUE(Ecrit.contains("[Autre]"));
    EXPECT_TRUE(Ecrit.contains("Cle=valeur"));
    EXPECT_TRUE(Ecrit.contains("Jouer_Sons=1")) << Ecrit.constData(); // the key keeps its spelling
    const Fichier_Ini Relu(Chemin());
    EXPECT_EQ(Relu.Lire_Entier("NOUVELLE", "n", 0), 12);
    EXPECT_TRUE(Relu.Lire_Booleen("Parametres", "Jouer_Sons", false));
    // A line break cannot smuggle in a key of its own.
    EXPECT_EQ(Relu.Lire_Texte("Parametres", "Ligne", ""), "a  b=c");
    EXPECT_FALSE(Relu.Valeur_Existe("Parametres", "b"));
}

TEST_F(Fichier_Ini_Test, Fichiers_Absents_Vides_Ou_Malformes)
{
    {
        Fichier_Ini Absent(Dossier.Fichier("Absent.ini"));
        EXPECT_EQ(Absent.Lire_Entier("S", "K", 5), 5);
        EXPECT_FALSE(QFile::exists(Dossier.Fichier("Absent.ini"))); // reading makes nothing
        EXPECT_TRUE(Absent.Ecrire_Texte("S", "K", "v"));           // writing makes file and section
        EXPECT_EQ(Fichier_Ini(Dossier.Fichier("Absent.ini")).Lire_Texte("S", "K", ""), "v");
    }
    Dossier.Ecrire("Vide.ini", "");
    EXPECT_EQ(Fichier_Ini(Dossier.Fichier("Vide.ini")).Lire_Texte("S", "K", "d"), "d");

    static const char Octets[] = "\x00\xff\xfe[[[=\n==\n[S\nK=1\n\x82\x93garbage\n[T]\nK=2\n";
    Dossier.Ecrire("Casse.ini", QByteArray(Octets, sizeof Octets - 1));
    Fichier_Ini Casse(Dossier.Fichier("Casse.ini"));
    EXPECT_EQ(Casse.Lire_Entier("T", "K", 0), 2);
    EXPECT_TRUE(Casse.Ecrire_Entier("U", "K", 3));
    EXPECT_EQ(Fichier_Ini(Dossier.Fichier("Casse.ini")).Lire_Entier("T", "K", 0), 2);
}

// A file that nobody may write is read-only for every user, root included (the way the
// suite runs): the write is refused, the file and its folder are left as they were, and
// the value is kept in memory only.
TEST_F(Fichier_Ini_Test, Fichier_En_Lecture_Seule_Reste_Intact)
{
    for (const mode_t Mode : {mode_t(0400), mode_t(0444), mode_t(0555)}) {
        SCOPED_TRACE(Mode);
        Dossier.Ecrire("Essai.ini", "[S]\nK=1\n");
        ASSERT_EQ(::chmod(QFile::encodeName(Chemin()).constData(), Mode), 0);
        Fichier_Ini Ini(Chemin());
        EXPECT_FALSE(Ini.Ecrire_Entier("S", "K", 2));
        EXPECT_FALSE(Ini.Ecrire_Texte("Nouvelle", "Cle", "v"));
        EXPECT_EQ(Ini.Lire_Entier("S", "K", 0), 2);
        EXPECT_EQ(Dossier.Lire("Essai.ini"), "[S]\nK=1\n");
        EXPECT_TRUE(QDir(Dossier.Chemin()).entryList({"Essai.ini.*"}, QDir::Files).isEmpty()); // no temporary file left
        ::chmod(QFile::encodeName(Chemin()).constData(), 0644);
    }
}

TEST_F(Fichier_Ini_Test, Fichier_Prive_Et_Droits_Gardes)
{
    Fichier_Ini Prive(Chemin());
    Prive.Definir_Prive(true);
    ASSERT_TRUE(Prive.Ecrire_Texte("Djezzy", "Pin", "12345"));
    struct stat Etat {};
    ASSERT_EQ(::stat(QFile::encodeName(Chemin()).constData(), &Etat), 0);
    EXPECT_EQ(Etat.st_mode & 0777, 0600u);

    const QString Autre = Dossier.Fichier("Autre.ini");
    Fichier_Ini Public(Autre);
    ASSERT_TRUE(Public.Ecrire_Texte("S", "K", "v"));
    ::chmod(QFile::encodeName(Autre).constData(), 0640);
    ASSERT_TRUE(Public.Ecrire_Texte("S", "K", "w"));
    ASSERT_EQ(::stat(QFile::encodeName(Autre).constData(), &Etat), 0);
    EXPECT_EQ(Etat.st_mode & 0777, 0640u);
}

TEST(Texte_Vers_Entier, Table)
{
    struct Cas { const char *Texte; int Attendu; };
    const Cas Table[] = {{"0", 0}, {" 42 ", 42}, {"+7", 7}, {"-12", -12}, {"0x10", 16}, {"$ff", 255},
                         {"", -9}, {"-", -9}, {"1e3", -9}, {"1 2", -9}, {"99999999999", -9}, {"١٢", -9}};
    for (const Cas &C : Table) {
        SCOPED_TRACE(C.Texte);
        EXPECT_EQ(Texte_Vers_Entier(QString::fromUtf8(C.Texte), -9), C.Attendu);
    }
}
