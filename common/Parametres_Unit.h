#pragma once
// The workstation's settings files and the settings held in memory after sign-in.
// Every file lives in the program folder; a missing file, section or key gives the
// reader's default, and a value that is not a number gives an integer key's default.

#include "platform/Fichier_Ini.h"

#include <QString>
#include <memory>

// File names.
inline const QString Fichier_Parametre = QStringLiteral("Parametre.ini");
inline const QString Fichier_Structure = QStringLiteral("Structure.ini");
inline const QString Fichier_MainPanel = QStringLiteral("MainPanel.ini");
inline const QString Fichier_DBGrid = QStringLiteral("DBGrid.ini");
inline const QString Fichier_Imprimante = QStringLiteral("Parametres_Imprimante.ini");

// Full path of a settings file of the program folder.
QString Chemin_Fichier_Ini(const QString &Nom);
// Opens a settings file; Parametre.ini holds the PINs and is written owner-only.
std::unique_ptr<Fichier_Ini> Ouvrir_Fichier_Ini(const QString &Nom);

// ----- Settings held in memory -------------------------------------------------
// Engine
inline bool Le_Poste_Est_Serveur = true;
inline QString Server_Adress = QStringLiteral("0.0.0.0");
inline int Seil_Alerte = 500;
inline int Seil_MAX = 0;
inline int Montant_Defaut = 100;
inline bool EnvBonusDjezzy = false;
inline bool Confirmation_Automatique_Djezzy = true;
inline bool Confirmation_Automatique_Ooredoo = true;
inline QString Pin_Djezzy = QStringLiteral("38162");
inline QString Pin_Ooredoo = QStringLiteral("9157");
inline QString Pin_Mobilis = QStringLiteral("38162");
inline QString Pin_Sellekni = QStringLiteral("9157");
inline QString Prefixe_Flexy_Djezzy, Prefixe_Flexy_Ooredoo, Prefixe_Flexy_Mobilis;
inline QString Prefixe_Facture_Djezzy, Prefixe_Facture_Mobilis;
inline QString Code_Credit_Djezzy, Code_Credit_Ooredoo, Code_Credit_Mobilis, Code_Credit_Sellekni;
inline int Latence_Mobilis = 0;
// Full path of the phone maker's PC software program, found at model detection.
inline QString Chemin_PC_Suite;
// Main window
inline int Seil_Alerte_Credit_Djezzy = 1000;
inline int Seil_Alerte_Credit_Ooredoo = 1000;
inline int Seil_Alerte_Credit_Mobilis = 1000;
// Login unit
// The signed-in user's number, set at sign-in.
inline int User_ID_Connecte = 0;
inline bool Jouer_Sons = true;
inline bool Notif_Num_Deja = false;

// Reads Parametre.ini into the settings above and sets the fixed USSD prefixes and
// the balance codes built from the PINs.
// The login window's loader then reloads the fee scale.
void Charger_Les_Parametres_Fichier_Ini();
// Rebuilds the balance codes from the PINs in memory (after a PIN change).
void Construire_Codes_Credit();

// ----- Parametre.ini -----------------------------------------------------------
// Section of a line's PIN: "Djezzy", "Ooredoo", "Mobilis" or "Sellekni".
QString Pin_Par_Defaut(const QString &Section);
QString Lire_Pin(const QString &Section);
bool Ecrire_Pin(const QString &Section, const QString &Pin);

// Workstation role, read by the program body.
void Lire_Role_Poste(bool &Serveur, QString &Adresse);

// Every [Parametres] value of Parametre.ini as the settings window shows and saves it
// (its threshold defaults are 0, the loader's are 1000).
struct Reglages_Parametre {
    bool Le_Poste_Est_Serveur = true;
    QString Server_Adress = QStringLiteral("0.0.0.0");
    int Seil_Alerte = 500;
    int Seil_MAX = 0;
    int Seil_MIN = 0;
    int Seil_Alerte_Credit_Djezzy = 0;
    int Seil_Alerte_Credit_Ooredoo = 0;
    int Seil_Alerte_Credit_Mobilis = 0;
    bool Jouer_Sons = true;
    bool Notif_Num_Deja = false;
    int Montant_Defaut = 100;
    bool EnvBonusDjezzy = false;
    bool Confirmation_Automatique_Djezzy = true;
    bool Confirmation_Automatique_Ooredoo = true;
};
Reglages_Parametre Lire_Reglages_Parametre();
bool Ecrire_Reglages_Parametre(const Reglages_Parametre &R);
bool Ecrire_Option_Parametre(const QString &Cle, bool Valeur); // EnvBonusDjezzy, Confirmation_Automatique_*

// This post's own name among the shop's posts: a key of Parametre.ini ([Parametres]
// Identifiant_Poste), made the first time it is asked for and kept there with the computer it
// was made on (Machine_Poste); the same folder on another computer gets a new name. The
// transactions a post makes carry it, so that what a stopped post left in doubt is settled
// by its own line.
QString Identifiant_Poste();
// The width of the rows' Poste column.
inline constexpr int Longueur_Identifiant_Poste = 40;

// Migration bookkeeping: one Boolean key per migration.
bool Migration_Appliquee(const QString &Nom);
bool Marquer_Migration_Appliquee(const QString &Nom);

// ----- Structure.ini -----------------------------------------------------------
QString Lire_Dernier_Utilisateur();                       // [Login] UserName, "TEST"
bool Ecrire_Dernier_Utilisateur(const QString &UserName);

struct Ports_Lignes {
    int Djezzy = 0, Ooredoo = 0, Mobilis = 0, Sellekni = 0;
    int Djezzy_Activations = 0, Mobilis_Activations = 0;
};
Ports_Lignes Lire_Ports_Lignes();
bool Ecrire_Ports_Lignes(const Ports_Lignes &P);
// Parametre.ini and Structure.ini both take a write now.
bool Fichiers_Reglages_Inscriptibles();
// One line's COM number by its key ("Djezzy", ..., "Mobilis_Activations").
int Lire_Port_Ligne(const QString &Cle);
bool Ecrire_Port_Ligne(const QString &Cle, int Numero);
bool Ecrire_PF(int Valeur);

// Default "00" for the engine, "05" for the main window.
QString Lire_Code_Distributeur_Mobilis(const QString &Defaut);
// Also records Code_Dist_Mobilis_Enregistre.
bool Ecrire_Code_Distributeur_Mobilis(const QString &Code);

// [Maxt] Param: the distributor's raw stored value (already scrambled, first character
// dropped). Coding and decoding it belong to the number procedures.
QString Lire_Param_Maxt();
bool Ecrire_Param_Maxt(const QString &Valeur);

// ----- MainPanel.ini -----------------------------------------------------------
// Panel: "Ooredoo", "Mobilis", "Djezzy" or "Sellekni"; default true.
bool Lire_Panneau_Visible(const QString &Panneau);
bool Ecrire_Panneau_Visible(const QString &Panneau, bool Visible);

// ----- Parametres_Imprimante.ini -------------------------------------------------
// Operateur: "Mobilis", "Djezzy" or "Ooredoo".
struct Reglages_Imprimante {
    QString Imprimante;
    int Marge_Sup = 0;
    int Marge_Gau = 0;
};
Reglages_Imprimante Lire_Reglages_Imprimante(const QString &Operateur);
bool Ecrire_Reglages_Imprimante(const QString &Operateur, const Reglages_Imprimante &R);
