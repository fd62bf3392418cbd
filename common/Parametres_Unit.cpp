/*
 * Reads and writes the workstation's settings files in the program folder, each call opening its
 * file afresh through Ouvrir_Fichier_Ini. Parametre.ini holds the PINs, thresholds, options, this
 * post's name and the migration flags; Structure.ini holds the last user, the line ports and
 * distributor values; two more files hold panel visibility and printer settings.
 * Charger_Les_Parametres_Fichier_Ini copies Parametre.ini into the in-memory globals and ends by
 * building the balance codes from the PINs it has just read. Writers that touch several keys
 * attempt every key and report failure if any write failed.
 */
#include "common/Parametres_Unit.h"

#include "platform/Programme.h"

#include <QDir>
#include <QFileInfo>
#include <QSysInfo>
#include <QUuid>

namespace {
const QString S_Parametres = QStringLiteral("Parametres");

// A new Fichier_Ini on each call; functions that need several keys keep one instance for the whole
// function.
std::unique_ptr<Fichier_Ini> Parametre() { return Ouvrir_Fichier_Ini(Fichier_Parametre); }
std::unique_ptr<Fichier_Ini> Structure() { return Ouvrir_Fichier_Ini(Fichier_Structure); }
} // namespace

QString Chemin_Fichier_Ini(const QString &Nom)
{
    // "structure.ini" and "Structure.ini" are one file, as they were on the original platform.
    const QString Chemin = Repertoire_Programme() + Nom;
    // The exact name is tried first, so the folder listing is only read when that name is absent.
    if (QFileInfo::exists(Chemin))
        return Chemin;
    // The first entry, in listing order, whose name matches while ignoring letter case wins:
    // asking for "Structure.ini" when the folder holds "structure.ini" returns the folder path
    // followed by "structure.ini".
    for (const QString &Trouve : QDir(Repertoire_Programme()).entryList(QDir::Files | QDir::Hidden))
        if (Trouve.compare(Nom, Qt::CaseInsensitive) == 0)
            return Repertoire_Programme() + Trouve;
    // When nothing matches, the exact-case path is returned, so a file created later takes the
    // name as given.
    return Chemin;
}

std::unique_ptr<Fichier_Ini> Ouvrir_Fichier_Ini(const QString &Nom)
{
    auto Ini = std::make_unique<Fichier_Ini>(Chemin_Fichier_Ini(Nom));
    // Only Parametre.ini, matched in any letter case, is marked private; every other file is
    // opened with the flag false.
    Ini->Definir_Prive(Nom.compare(Fichier_Parametre, Qt::CaseInsensitive) == 0);
    return Ini;
}

// ----- Parametre.ini -------------------------------------------------------------

QString Pin_Par_Defaut(const QString &Section)
{
    // Two sections share one default PIN and every other section name, including an unknown one,
    // gets the other default.
    if (Section.compare(QLatin1String("Ooredoo"), Qt::CaseInsensitive) == 0
        || Section.compare(QLatin1String("Sellekni"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("9157");
    return QStringLiteral("38162");
}

QString Lire_Pin(const QString &Section)
{
    return Parametre()->Lire_Texte(Section, QStringLiteral("Pin"), Pin_Par_Defaut(Section));
}

bool Ecrire_Pin(const QString &Section, const QString &Pin)
{
    return Parametre()->Ecrire_Texte(Section, QStringLiteral("Pin"), Pin);
}

void Construire_Codes_Credit()
{
    // The two PIN-based codes read Pin_Ooredoo and Pin_Mobilis as they are in memory, so this must
    // run after those are loaded or changed; with a PIN of 1234 the Mobilis code becomes
    // "*632*01*1234#".
    Code_Credit_Djezzy = QStringLiteral("*766#");
    Code_Credit_Ooredoo = QStringLiteral("*200*") + Pin_Ooredoo + u'#';
    Code_Credit_Mobilis = QStringLiteral("*632*01*") + Pin_Mobilis + u'#';
    Code_Credit_Sellekni = QStringLiteral("*222#");
}

void Charger_Les_Parametres_Fichier_Ini()
{
    const auto Ini = Parametre();
    // A single instance reads every key; each missing key gives the default written here.
    Seil_Alerte = Ini->Lire_Entier(S_Parametres, QStringLiteral("Seil_Alerte"), 500);
    Seil_MAX = Ini->Lire_Entier(S_Parametres, QStringLiteral("Seil_MAX"), 0);
    Pin_Djezzy = Ini->Lire_Texte(QStringLiteral("Djezzy"), QStringLiteral("Pin"), Pin_Par_Defaut(QStringLiteral("Djezzy")));
    Pin_Ooredoo = Ini->Lire_Texte(QStringLiteral("Ooredoo"), QStringLiteral("Pin"), Pin_Par_Defaut(QStringLiteral("Ooredoo")));
    Pin_Mobilis = Ini->Lire_Texte(QStringLiteral("Mobilis"), QStringLiteral("Pin"), Pin_Par_Defaut(QStringLiteral("Mobilis")));
    Pin_Sellekni = Ini->Lire_Texte(QStringLiteral("Sellekni"), QStringLiteral("Pin"), Pin_Par_Defaut(QStringLiteral("Sellekni")));
    Seil_Alerte_Credit_Djezzy = Ini->Lire_Entier(S_Parametres, QStringLiteral("Seil_Alerte_Credit_Djezzy"), 1000);
    Seil_Alerte_Credit_Ooredoo = Ini->Lire_Entier(S_Parametres, QStringLiteral("Seil_Alerte_Credit_Ooredoo"), 1000);
    Seil_Alerte_Credit_Mobilis = Ini->Lire_Entier(S_Parametres, QStringLiteral("Seil_Alerte_Credit_Mobilis"), 1000);
    Jouer_Sons = Ini->Lire_Booleen(S_Parametres, QStringLiteral("Jouer_Sons"), true);
    Notif_Num_Deja = Ini->Lire_Booleen(S_Parametres, QStringLiteral("Notif_Num_Deja"), false);
    Montant_Defaut = Ini->Lire_Entier(S_Parametres, QStringLiteral("Montant_Defaut"), 100);
    EnvBonusDjezzy = Ini->Lire_Booleen(S_Parametres, QStringLiteral("EnvBonusDjezzy"), false);
    Confirmation_Automatique_Djezzy = Ini->Lire_Booleen(S_Parametres, QStringLiteral("Confirmation_Automatique_Djezzy"), true);
    Confirmation_Automatique_Ooredoo = Ini->Lire_Booleen(S_Parametres, QStringLiteral("Confirmation_Automatique_Ooredoo"), true);
    // The USSD prefixes are fixed values set at each load and are not read from the file.
    Prefixe_Flexy_Djezzy = QStringLiteral("*760*");
    Prefixe_Flexy_Ooredoo = QStringLiteral("*580*");
    Prefixe_Flexy_Mobilis = QStringLiteral("*630*");
    Prefixe_Facture_Djezzy = QStringLiteral("*761*");
    Prefixe_Facture_Mobilis = QStringLiteral("*633*");
    // Runs last, because the codes depend on the PINs read above.
    Construire_Codes_Credit();
}

void Lire_Role_Poste(bool &Serveur, QString &Adresse)
{
    const auto Ini = Parametre();
    Serveur = Ini->Lire_Booleen(S_Parametres, QStringLiteral("Le_Poste_Est_Serveur"), true);
    Adresse = Ini->Lire_Texte(S_Parametres, QStringLiteral("Server_Adress"), QStringLiteral("0.0.0.0"));
}

Reglages_Parametre Lire_Reglages_Parametre()
{
    const auto Ini = Parametre();
    Reglages_Parametre R;
    const auto Entier = [&](const char *Cle, int Defaut) { return Ini->Lire_Entier(S_Parametres, QLatin1String(Cle), Defaut); };
    const auto Booleen = [&](const char *Cle, bool Defaut) { return Ini->Lire_Booleen(S_Parametres, QLatin1String(Cle), Defaut); };
    R.Le_Poste_Est_Serveur = Booleen("Le_Poste_Est_Serveur", true);
    R.Server_Adress = Ini->Lire_Texte(S_Parametres, QStringLiteral("Server_Adress"), QStringLiteral("0.0.0.0"));
    R.Seil_Alerte = Entier("Seil_Alerte", 500);
    R.Seil_MAX = Entier("Seil_MAX", 0);
    R.Seil_MIN = Entier("Seil_MIN", 0);
    R.Seil_Alerte_Credit_Djezzy = Entier("Seil_Alerte_Credit_Djezzy", 0);
    R.Seil_Alerte_Credit_Ooredoo = Entier("Seil_Alerte_Credit_Ooredoo", 0);
    R.Seil_Alerte_Credit_Mobilis = Entier("Seil_Alerte_Credit_Mobilis", 0);
    R.Jouer_Sons = Booleen("Jouer_Sons", true);
    R.Notif_Num_Deja = Booleen("Notif_Num_Deja", false);
    R.Montant_Defaut = Entier("Montant_Defaut", 100);
    R.EnvBonusDjezzy = Booleen("EnvBonusDjezzy", false);
    R.Confirmation_Automatique_Djezzy = Booleen("Confirmation_Automatique_Djezzy", true);
    R.Confirmation_Automatique_Ooredoo = Booleen("Confirmation_Automatique_Ooredoo", true);
    return R;
}

bool Ecrire_Reglages_Parametre(const Reglages_Parametre &R)
{
    const auto Ini = Parametre();
    // The writes are grouped between Commencer_Lot and Terminer_Lot, and Terminer_Lot's result
    // also decides the return value.
    Ini->Commencer_Lot();
    bool Ok = true;
    // The write is evaluated before "&& Ok", so every key is still written after an earlier
    // failure, and Ok stays false once any write has failed.
    const auto Entier = [&](const char *Cle, int V) { Ok = Ini->Ecrire_Entier(S_Parametres, QLatin1String(Cle), V) && Ok; };
    const auto Booleen = [&](const char *Cle, bool V) { Ok = Ini->Ecrire_Booleen(S_Parametres, QLatin1String(Cle), V) && Ok; };
    Booleen("Le_Poste_Est_Serveur", R.Le_Poste_Est_Serveur);
    Ok = Ini->Ecrire_Texte(S_Parametres, QStringLiteral("Server_Adress"), R.Server_Adress) && Ok;
    Entier("Seil_Alerte", R.Seil_Alerte);
    Entier("Seil_MAX", R.Seil_MAX);
    Entier("Seil_MIN", R.Seil_MIN);
    Entier("Seil_Alerte_Credit_Djezzy", R.Seil_Alerte_Credit_Djezzy);
    Entier("Seil_Alerte_Credit_Ooredoo", R.Seil_Alerte_Credit_Ooredoo);
    Entier("Seil_Alerte_Credit_Mobilis", R.Seil_Alerte_Credit_Mobilis);
    Booleen("Jouer_Sons", R.Jouer_Sons);
    Booleen("Notif_Num_Deja", R.Notif_Num_Deja);
    Entier("Montant_Defaut", R.Montant_Defaut);
    Booleen("EnvBonusDjezzy", R.EnvBonusDjezzy);
    Booleen("Confirmation_Automatique_Djezzy", R.Confirmation_Automatique_Djezzy);
    Booleen("Confirmation_Automatique_Ooredoo", R.Confirmation_Automatique_Ooredoo);
    return Ini->Terminer_Lot() && Ok;
}

bool Ecrire_Option_Parametre(const QString &Cle, bool Valeur)
{
    return Parametre()->Ecrire_Booleen(S_Parametres, Cle, Valeur);
}

QString Identifiant_Poste()
{
    static const QString Cle = QStringLiteral("Identifiant_Poste");
    static const QString Cle_Machine = QStringLiteral("Machine_Poste");
    const auto Ini = Parametre();
    // Trimmed, so a name made only of blanks counts as empty and is replaced.
    QString Lu = Ini->Lire_Texte(S_Parametres, Cle, QString()).trimmed();
    // A program folder copied to set up another computer brings its name along: named on
    // another machine, it is a new post.
    const QString Machine = QString::fromLatin1(QSysInfo::machineUniqueId());
    const QString Machine_Lue = Ini->Lire_Texte(S_Parametres, Cle_Machine, QString());
    // A new name is made when none is stored, or when both machine identifiers are known and
    // differ; if either identifier is empty, the stored name is kept.
    if (Lu.isEmpty() || (!Machine.isEmpty() && !Machine_Lue.isEmpty() && Machine_Lue != Machine)) {
        // A folder that can't be written keeps none: this run's rows carry one of its own,
        // and what it leaves in doubt waits for the clerk.
        static const QString Pour_Ce_Lancement = QUuid::createUuid().toString(QUuid::WithoutBraces);
        // A fresh UUID without braces has 36 characters, so it fits the 40-character column.
        Lu = QUuid::createUuid().toString(QUuid::WithoutBraces);
        // When the name cannot be saved, the per-run UUID is returned instead, so every call in
        // this run gets the same value rather than a new one each time.
        if (!Ini->Ecrire_Texte(S_Parametres, Cle, Lu))
            return Pour_Ce_Lancement;
    }
    // Also records the machine on first use, or when the identifier is empty, whenever the stored
    // value differs from the current one.
    if (Machine_Lue != Machine)
        Ini->Ecrire_Texte(S_Parametres, Cle_Machine, Machine);
    // A longer hand-edited value is cut to the column width.
    return Lu.left(Longueur_Identifiant_Poste);
}

// A migration whose key is absent reads as not applied.
bool Migration_Appliquee(const QString &Nom) { return Parametre()->Lire_Booleen(S_Parametres, Nom, false); }

bool Marquer_Migration_Appliquee(const QString &Nom) { return Parametre()->Ecrire_Booleen(S_Parametres, Nom, true); }

// ----- Structure.ini -------------------------------------------------------------

QString Lire_Dernier_Utilisateur()
{
    return Structure()->Lire_Texte(QStringLiteral("Login"), QStringLiteral("UserName"), QStringLiteral("TEST"));
}

bool Ecrire_Dernier_Utilisateur(const QString &UserName)
{
    return Structure()->Ecrire_Texte(QStringLiteral("Login"), QStringLiteral("UserName"), UserName);
}

Ports_Lignes Lire_Ports_Lignes()
{
    const auto Ini = Structure();
    // A line with no key gives port 0.
    const auto Port = [&](const char *Cle) { return Ini->Lire_Entier(S_Parametres, QLatin1String(Cle), 0); };
    Ports_Lignes P;
    P.Djezzy = Port("Djezzy");
    P.Ooredoo = Port("Ooredoo");
    P.Mobilis = Port("Mobilis");
    P.Sellekni = Port("Sellekni");
    P.Djezzy_Activations = Port("Djezzy_Activations");
    P.Mobilis_Activations = Port("Mobilis_Activations");
    return P;
}

// Opens both files each time it is called; the result is true only if both report that they can be
// written.
bool Fichiers_Reglages_Inscriptibles() { return Parametre()->Inscriptible() && Structure()->Inscriptible(); }

bool Ecrire_Ports_Lignes(const Ports_Lignes &P)
{
    const auto Ini = Structure();
    Ini->Commencer_Lot();
    bool Ok = true;
    const auto Port = [&](const char *Cle, int V) { Ok = Ini->Ecrire_Entier(S_Parametres, QLatin1String(Cle), V) && Ok; };
    Port("Djezzy", P.Djezzy);
    Port("Ooredoo", P.Ooredoo);
    Port("Mobilis", P.Mobilis);
    Port("Sellekni", P.Sellekni);
    Port("Djezzy_Activations", P.Djezzy_Activations);
    Port("Mobilis_Activations", P.Mobilis_Activations);
    return Ini->Terminer_Lot() && Ok;
}

int Lire_Port_Ligne(const QString &Cle) { return Structure()->Lire_Entier(S_Parametres, Cle, 0); }

bool Ecrire_Port_Ligne(const QString &Cle, int Numero) { return Structure()->Ecrire_Entier(S_Parametres, Cle, Numero); }

bool Ecrire_PF(int Valeur) { return Structure()->Ecrire_Entier(S_Parametres, QStringLiteral("PF"), Valeur); }

QString Lire_Code_Distributeur_Mobilis(const QString &Defaut)
{
    return Structure()->Lire_Texte(S_Parametres, QStringLiteral("Code_Distributeur_Mobilis"), Defaut);
}

bool Ecrire_Code_Distributeur_Mobilis(const QString &Code)
{
    const auto Ini = Structure();
    const bool Ok = Ini->Ecrire_Texte(S_Parametres, QStringLiteral("Code_Distributeur_Mobilis"), Code);
    // The saved flag is written even when writing the code fails, and the result is false if
    // either write failed.
    return Ini->Ecrire_Booleen(S_Parametres, QStringLiteral("Code_Dist_Mobilis_Enregistre"), true) && Ok;
}

// Empty when the section or key is missing.
QString Lire_Param_Maxt() { return Structure()->Lire_Texte(QStringLiteral("Maxt"), QStringLiteral("Param"), QString()); }

bool Ecrire_Param_Maxt(const QString &Valeur)
{
    return Structure()->Ecrire_Texte(QStringLiteral("Maxt"), QStringLiteral("Param"), Valeur);
}

// ----- MainPanel.ini -------------------------------------------------------------

bool Lire_Panneau_Visible(const QString &Panneau)
{
    // A panel named P is read from key "P_Visible" in section [Panels] and counts as visible when
    // the key is absent.
    return Ouvrir_Fichier_Ini(Fichier_MainPanel)->Lire_Booleen(QStringLiteral("Panels"), Panneau + QStringLiteral("_Visible"), true);
}

bool Ecrire_Panneau_Visible(const QString &Panneau, bool Visible)
{
    return Ouvrir_Fichier_Ini(Fichier_MainPanel)->Ecrire_Booleen(QStringLiteral("Panels"), Panneau + QStringLiteral("_Visible"), Visible);
}

// ----- Parametres_Imprimante.ini ---------------------------------------------------

Reglages_Imprimante Lire_Reglages_Imprimante(const QString &Operateur)
{
    const auto Ini = Ouvrir_Fichier_Ini(Fichier_Imprimante);
    Reglages_Imprimante R;
    // The layout is one section per setting, each keyed by the operator's name, rather than one
    // section per operator.
    R.Imprimante = Ini->Lire_Texte(QStringLiteral("Imprimante_Contrat"), Operateur, QString());
    R.Marge_Sup = Ini->Lire_Entier(QStringLiteral("Marge_Sup_Contrat"), Operateur, 0);
    R.Marge_Gau = Ini->Lire_Entier(QStringLiteral("Marge_Gau_Contrat"), Operateur, 0);
    return R;
}

bool Ecrire_Reglages_Imprimante(const QString &Operateur, const Reglages_Imprimante &R)
{
    const auto Ini = Ouvrir_Fichier_Ini(Fichier_Imprimante);
    bool Ok = Ini->Ecrire_Texte(QStringLiteral("Imprimante_Contrat"), Operateur, R.Imprimante);
    // All three values are written even after a failure, and the result is false if any of them
    // failed.
    Ok = Ini->Ecrire_Entier(QStringLiteral("Marge_Sup_Contrat"), Operateur, R.Marge_Sup) && Ok;
    return Ini->Ecrire_Entier(QStringLiteral("Marge_Gau_Contrat"), Operateur, R.Marge_Gau) && Ok;
}
