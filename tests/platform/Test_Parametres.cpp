// The settings files: every default, the loader, and the writers.
#include "Environnement_Test.h"

#include "common/Parametres_Unit.h"

#include <QDir>
#include <QFileInfo>
#include <QSysInfo>

class Parametres_Test : public ::testing::Test {
protected:
    Dossier_Programme_Temporaire Dossier;
};

TEST_F(Parametres_Test, Sans_Aucun_Fichier)
{
    // Leftovers of another load must not survive a load without files.
    Seil_Alerte = 1; Seil_MAX = 1; Pin_Ooredoo = "x"; Jouer_Sons = false; Notif_Num_Deja = true;
    Montant_Defaut = 1; EnvBonusDjezzy = true; Confirmation_Automatique_Djezzy = false;
    Charger_Les_Parametres_Fichier_Ini();

    EXPECT_EQ(Seil_Alerte, 500);
    EXPECT_EQ(Seil_MAX, 0);
    EXPECT_EQ(Pin_Djezzy, "38162");
    EXPECT_EQ(Pin_Ooredoo, "9157");
    EXPECT_EQ(Pin_Mobilis, "38162");
    EXPECT_EQ(Pin_Sellekni, "9157");
    EXPECT_EQ(Seil_Alerte_Credit_Djezzy, 1000);
    EXPECT_EQ(Seil_Alerte_Credit_Ooredoo, 1000);
    EXPECT_EQ(Seil_Alerte_Credit_Mobilis, 1000);
    EXPECT_TRUE(Jouer_Sons);
    EXPECT_FALSE(Notif_Num_Deja);
    EXPECT_EQ(Montant_Defaut, 100);
    EXPECT_FALSE(EnvBonusDjezzy);
    EXPECT_TRUE(Confirmation_Automatique_Djezzy);
    EXPECT_TRUE(Confirmation_Automatique_Ooredoo);
    EXPECT_EQ(Prefixe_Flexy_Djezzy, "*760*");
    EXPECT_EQ(Prefixe_Flexy_Ooredoo, "*580*");
    EXPECT_EQ(Prefixe_Flexy_Mobilis, "*630*");
    EXPECT_EQ(Prefixe_Facture_Djezzy, "*761*");
    EXPECT_EQ(Prefixe_Facture_Mobilis, "*633*");
    EXPECT_EQ(Code_Credit_Djezzy, "*766#");
    EXPECT_EQ(Code_Credit_Ooredoo, "*200*9157#");
    EXPECT_EQ(Code_Credit_Mobilis, "*632*01*38162#");
    EXPECT_EQ(Code_Credit_Sellekni, "*222#");

    bool Serveur = false;
    QString Adresse;
    Lire_Role_Poste(Serveur, Adresse);
    EXPECT_TRUE(Serveur);
    EXPECT_EQ(Adresse, "0.0.0.0");
    EXPECT_EQ(Lire_Dernier_Utilisateur(), "TEST");
    const Ports_Lignes P = Lire_Ports_Lignes();
    EXPECT_EQ(P.Djezzy + P.Ooredoo + P.Mobilis + P.Sellekni + P.Djezzy_Activations + P.Mobilis_Activations, 0);
    EXPECT_EQ(Lire_Code_Distributeur_Mobilis("00"), "00");
    EXPECT_EQ(Lire_Code_Distributeur_Mobilis("05"), "05");
    EXPECT_EQ(Lire_Param_Maxt(), "");
    for (const char *Panneau : {"Ooredoo", "Mobilis", "Djezzy", "Sellekni"})
        EXPECT_TRUE(Lire_Panneau_Visible(Panneau)) << Panneau;
    const Reglages_Imprimante I = Lire_Reglages_Imprimante("Mobilis");
    EXPECT_EQ(I.Imprimante, "");
    EXPECT_EQ(I.Marge_Sup + I.Marge_Gau, 0);
    EXPECT_FALSE(Migration_Appliquee("MAJ_2891_Memo"));

    // The settings window shows missing thresholds as 0.
    const Reglages_Parametre R = Lire_Reglages_Parametre();
    EXPECT_EQ(R.Seil_Alerte_Credit_Djezzy, 0);
    EXPECT_EQ(R.Seil_Alerte, 500);
    EXPECT_EQ(R.Montant_Defaut, 100);
    EXPECT_TRUE(QDir(Dossier.Chemin()).entryList(QDir::Files).isEmpty()) << "reading wrote a file";
}

TEST_F(Parametres_Test, Valeurs_Lues_Et_Codes_Credit)
{
    Dossier.Ecrire("parametre.ini",
                   "[PARAMETRES]\nseil_alerte=800\nSeil_MAX=20000\nJouer_Sons=0\nNotif_Num_Deja=1\n"
                   "Montant_Defaut=abc\nSeil_Alerte_Credit_Ooredoo=2500\n"
                   "[ooredoo]\npin=4321\n[Djezzy]\nPin=11111\n");
    // File names too are compared without regard to case.
    Charger_Les_Parametres_Fichier_Ini();
    EXPECT_EQ(Seil_Alerte, 800);
    EXPECT_EQ(Seil_MAX, 20000);
    EXPECT_FALSE(Jouer_Sons);
    EXPECT_TRUE(Notif_Num_Deja);
    EXPECT_EQ(Montant_Defaut, 100); // not a number: the default
    EXPECT_EQ(Seil_Alerte_Credit_Ooredoo, 2500);
    EXPECT_EQ(Code_Credit_Ooredoo, "*200*4321#");
    EXPECT_EQ(Code_Credit_Djezzy, "*766#"); // never built from the PIN
    EXPECT_EQ(Pin_Djezzy, "11111");

    // A PIN changed later rebuilds the codes when asked.
    Pin_Ooredoo = "9999";
    Construire_Codes_Credit();
    EXPECT_EQ(Code_Credit_Ooredoo, "*200*9999#");
}

TEST_F(Parametres_Test, Ecritures_Et_Relectures)
{
    Dossier.Ecrire("Parametre.ini", "[Parametres]\nCle_Inconnue=1\n");
    Reglages_Parametre R = Lire_Reglages_Parametre();
    R.Seil_Alerte_Credit_Mobilis = 0;
    R.Server_Adress = "192.168.1.10";
    R.Le_Poste_Est_Serveur = false;
    ASSERT_TRUE(Ecrire_Reglages_Parametre(R));
    ASSERT_TRUE(Ecrire_Pin("Sellekni", "0000"));
    ASSERT_TRUE(Marquer_Migration_Appliquee("MAJ_2891_Memo"));
    Charger_Les_Parametres_Fichier_Ini();
    EXPECT_EQ(Seil_Alerte_Credit_Mobilis, 0); // saved by the settings window: now 0 at sign-in
    EXPECT_EQ(Pin_Sellekni, "0000");
    EXPECT_TRUE(Migration_Appliquee("maj_2891_memo"));
    bool Serveur = true;
    QString Adresse;
    Lire_Role_Poste(Serveur, Adresse);
    EXPECT_FALSE(Serveur);
    EXPECT_EQ(Adresse, "192.168.1.10");
    EXPECT_TRUE(Dossier.Lire("Parametre.ini").contains("Cle_Inconnue=1"));
    EXPECT_EQ(QFileInfo(Dossier.Fichier("Parametre.ini")).permissions() & 0x0077, QFileDevice::Permissions());

    Ports_Lignes P;
    P.Djezzy = 4; P.Mobilis_Activations = 9;
    ASSERT_TRUE(Ecrire_Ports_Lignes(P));
    EXPECT_EQ(Lire_Port_Ligne("DJEZZY"), 4);
    EXPECT_EQ(Lire_Ports_Lignes().Mobilis_Activations, 9);
    ASSERT_TRUE(Ecrire_Code_Distributeur_Mobilis("03"));
    EXPECT_EQ(Lire_Code_Distributeur_Mobilis("05"), "03");
    EXPECT_TRUE(Dossier.Lire("Structure.ini").contains("Code_Dist_Mobilis_Enregistre=1"));
    ASSERT_TRUE(Ecrire_Dernier_Utilisateur("ALI"));
    EXPECT_EQ(Lire_Dernier_Utilisateur(), "ALI");
    ASSERT_TRUE(Ecrire_Panneau_Visible("Sellekni", false));
    EXPECT_FALSE(Lire_Panneau_Visible("Sellekni"));
    EXPECT_TRUE(Dossier.Lire("MainPanel.ini").contains("Sellekni_Visible=0"));
    ASSERT_TRUE(Ecrire_Reglages_Imprimante("Djezzy", {"HP", 12, 5}));
    EXPECT_EQ(Lire_Reglages_Imprimante("Djezzy").Marge_Sup, 12);
    EXPECT_EQ(Lire_Reglages_Imprimante("Ooredoo").Imprimante, "");
}

// A post names itself once and keeps its name; the same folder copied to another computer
// is another post.
TEST_F(Parametres_Test, Identifiant_Du_Poste)
{
    const QString Nom = Identifiant_Poste();
    EXPECT_EQ(Nom.size(), 36);
    EXPECT_EQ(Identifiant_Poste(), Nom);
    EXPECT_EQ(Ouvrir_Fichier_Ini(Fichier_Parametre)->Lire_Texte("Parametres", "Identifiant_Poste", ""), Nom);

    ASSERT_TRUE(Ouvrir_Fichier_Ini(Fichier_Parametre)->Ecrire_Texte("Parametres", "Machine_Poste", "autre-ordinateur"));
    const QString Copie = Identifiant_Poste();
    if (QSysInfo::machineUniqueId().isEmpty())
        EXPECT_EQ(Copie, Nom);
    else
        EXPECT_NE(Copie, Nom);
    EXPECT_EQ(Identifiant_Poste(), Copie);
}
