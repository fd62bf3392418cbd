#pragma once
// The shared procedures of the system, one header; the code is spread over
// Fontions_Procedures_Unit_<Topic>.cpp files.

#include "common/Erreur.h"

#include <QDateTime>
#include <QVariantList>
#include <QString>
#include <QStringList>

// ---------------------------------------------------------------------------
// Program folder, files, sounds, processes and system procedures
// (Fontions_Procedures_Unit_Systeme.cpp)
// ---------------------------------------------------------------------------

// Folder of the running executable, with its trailing "/".
QString Repertoire_Application();
// Work folder of the software update: program folder + "UpDateTemp/".
QString UpDateTemp();

// Processes by name ("mysqld.exe" and "mysqld" name the same process here).
bool Est_Processus_Lance(const QString &NomExe);
bool Terminer_Processus(const QString &NomExe);

// Whole seconds from A to B (negative when B is earlier), fraction dropped.
int Calculer_Ecart_Secondes(const QDateTime &A, const QDateTime &B);

int Get_Nombre_Jours_Mois(int Mois, int Annee, int Defaut);

int Lire_Latence_Mobilis();
void Enregistrer_Latence_Mobilis();

QString Get_Chemin_PC_Suite();
void Lancer_PC_Suite();

void Jouer_Son(const QString &Nom);

// The date-time of 0 of the original platform (30/12/1899), which a file that
// cannot be opened gives.
QDateTime Date_Zero();
QDateTime Get_Date_Fichier(const QString &Chemin);

// The delete and move procedures act only inside the program folder: an empty path
// or one outside it is refused and nothing on disk is touched.
void Supprimer_Dossier(const QString &Dossier);
void Supprimer_Fichier(const QString &Chemin);
// Raises Erreur_Telvane with the folder's path when it can be neither found nor made.
void Creer_Dossier(const QString &Dossier);
bool Deplacer_Fichier(const QString &Source, const QString &Cible);
void Deplacer_Fichiers_Dossier(const QString &Source, const QString &Cible, const QString &Exclus);

bool Verifier_Connexion_Internet();

// The program's own log, beside the traffic logs: what went wrong where nobody was asked.
inline const QString Fichier_Journal_Programme = QStringLiteral("Log/Telvane.log");
// Appends one line, dated to the millisecond; a log that cannot be written is skipped.
void Ecrire_Journal_Programme(const QString &Texte);

// Fills Liste with the COM names ("COM3") of the working modems.
void Lister_Modems(QStringList &Liste);

// ---------------------------------------------------------------------------
// USSD command and reply coding (Fontions_Procedures_Unit_USSD.cpp)
// ---------------------------------------------------------------------------

#include <functional>

// Text codings of a line (Codages_Texte_USSD); the engine keeps one value per line
// and passes it in. 3, 68 and 72 arise only while reading one reply.
enum : int {
    Codage_Texte_Clair = 1,
    Codage_Septets_Lecture = 3,
    Codage_Septets = 7,
    Codage_Hexa = 68,
    Codage_UCS2 = 72,
};

// The text to put between the quotes of AT+CUSD=1,"...",15 on a line of that coding:
// 7 packed septets in hex; 1, 3 and 72 unchanged; any other coding the empty text.
QString Coder_Texte_USSD(const QString &Texte, int Codage);

// Last AT command written on each engine line (5, 6, 7, 9): the engine installs the
// reader of its own values when it starts; until then no line's command is removed.
using Lecteur_Derniere_Commande = std::function<QString(int Operateur)>;
void Definir_Lecteur_Derniere_Commande(Lecteur_Derniere_Commande Lecteur);
// Last USSD command written by the USSD console (operator 0).
extern QString Derniere_Commande_Console;

// The reply without the echo of the line's last command (Operateur 5, 6, 7, 9, or 0
// for the console) and without the modem's "+CUSD:<n> [,<>,<15>]" help lines.
QString Supprimer_Echo_Commande(const QString &Reponse, int Operateur);
// The same with the command given: every occurrence of Commande, ASCII letters
// compared without regard to case, then the help lines.
QString Supprimer_Echo_Texte(const QString &Reponse, const QString &Commande);

// Readable upper-case (a-z only) text of one complete modem reply, Codage being the
// coding of the line that received it; line ends unified.
QString Decoder_Reponse_USSD(const QString &Reponse, int Codage);
// The body of a +CUSD reply (between its quotes, as received) decoded: Codage_Reponse is
// the coding the reply gives after the body (-1 none), Codage_Ligne the line's coding.
QString Decoder_Corps_USSD(const QString &Corps, int Codage_Reponse, int Codage_Ligne);

// Text read from a line as every reader of it sees it: upper case (a-z), and the phones'
// code-page letters (0x82 read as "‚" for "É", "…" for "À", "€" for "Ç", small "é", "à",
// "ê", "ç") as the capitals they stand for, so that the traffic log and the parsers read
// the same bytes one way.
QString Lire_Caracteres_Ligne(const QString &Texte);
QString Supprimer_Blancs(const QString &Texte);
QString Extraire_Corps_CUSD(const QString &Reponse);
bool Est_Texte_UCS2(const QString &Texte);
bool Est_Texte_Hexa(const QString &Texte);
QString Extraire_Code_USSD(const QString &Commande);
// CR LF as the only line end, never two in a row.
QString Normaliser_Retours_Ligne(const QString &Texte);
// Every separator turned into one ":", so a menu line reads "<number>:<label>:".
QString Normaliser_Texte_Reponse(const QString &Texte);
// Only the letters A-Z, a-z and the digits, without E and e.
QString Normaliser_Sans_E(const QString &Texte);

// ---------------------------------------------------------------------------
// Reply-text parsing (Fontions_Procedures_Unit_Analyse.cpp)
// Positions count from 1; texts are compared exactly; amounts are whole dinars and
// a number that cannot be read or does not fit in 32 bits gives 0.
// ---------------------------------------------------------------------------

int Extraire_Montant_Position(const QString &Texte, int Position);
int Extraire_Montant_Apres(const QString &Texte, const QString &Mot);
// The digits after Mot, the country code 213 turned into 0.
QString Extraire_Numero_Apres(const QString &Texte, const QString &Mot);
int Get_Derniere_Position(QChar Caractere, const QString &Texte);
int Extraire_Montant_Texte(const QString &Texte);
int Extraire_Montant_Ligne(const QString &Ligne);
int Extraire_Montant_Avant_DA(const QString &Texte);
int Extraire_Montant_Fin_Ligne(const QString &Ligne);
// Splits "<number><separator><label>" lines of an offer menu.
bool Decouper_Ligne_Offre(const QString &Ligne, QString &Numero, QString &Texte, int &Montant);
bool Decouper_Ligne_Offre_Sellekni(const QString &Ligne, QString &Numero, QString &Texte, int &Montant);
QString Extraire_Premier_Nombre(const QString &Texte);
// The option number written before Mot ("0" when none fits, empty when Mot has no
// number before it).
QString Get_Numero_Option(const QString &Mot, const QString &Texte);
QStringList Retirer_Lignes_Suite(const QStringList &Lignes);
bool Contient_Texte(const QString &Sous_Texte, const QString &Texte);

// ---------------------------------------------------------------------------
// Number, amount and text formatting; number scramble
// (Fontions_Procedures_Unit_Texte.cpp)
// ---------------------------------------------------------------------------

// Without blanks, underscores and hyphens (what the edit masks leave).
QString Nettoyer_Numero(const QString &Numero);
bool Est_Numero_Valide(const QString &Numero);
// "0612345678" -> "06 12 34 56 78"; any other length gives the empty text.
QString Formater_Numero(const QString &Numero);
QString Grouper_Chiffres_Par_Deux(const QString &Texte);
QString Formater_Code_Recharge(const QString &Code);
// 1234567 -> "1 234 567"; values from -1 000 000 000 down give the empty text.
QString Formater_Milliers(int Valeur);
QString Completer_Zeros(int Valeur, int Largeur);
int Booleen_Vers_Entier(bool Valeur);
int Extraire_Nombre(const QString &Texte);
QString Extraire_Chiffres_Debut(const QString &Texte);
// A date as clerks type it: d/m/yyyy or dd/mm/yyyy, blanks and the "_" of an unfilled
// mask place ignored ("1/2/2020", "01/02/2020", "1 /2 /2020"); an invalid date otherwise.
QDate Lire_Date_Saisie(const QString &Texte);
// "31/12/1990" or "1/2/1990" -> "19901231", "19900201"; an unfilled mask or a text that is
// not a date gives the empty text.
QString Convertir_Date_AAAAMMJJ(const QString &Date);
QString Extraire_Numero_Ligne_Client(const QString &Ligne);
QString Extraire_Nom_Ligne_Client(const QString &Ligne);
QString Extraire_Texte_Entre(const QString &Texte, const QString &Marque);
int Compter_Caractere(QChar Caractere, const QString &Texte);
// The number scramble: a 10-digit 05, 06 or 07 number <-> its 02, 03 or 04 form, by a
// fixed reversible mapping per operator (Structure.ini keeps numbers in that form).
// Any other text passes unchanged.
QString Coder_Numero(const QString &Numero);
QString Decoder_Numero(const QString &Numero);

// ---------------------------------------------------------------------------
// Shared dialogs and interface procedures (Fontions_Procedures_Unit_Interface.cpp)
// ---------------------------------------------------------------------------

class QComboBox;
class QLineEdit;
class QTimer;
class QWidget;

// The large yes/no dialog (ShowMessage_Form) through the dialog seam; true for "Oui".
bool Demander_Confirmation(const QString &Titre, const QString &Texte);
// The long-text viewer (Message2_Form) through the dialog seam.
void Afficher_Long_Message(const QString &Texte);
// The wait splash (Wait_Form), shown modally until it closes itself after Secondes.
void Afficher_Attente(int Secondes);

struct Wilaya {
    int Code;
    const char *Nom;
};
// The 48 wilayas in code order.
extern const Wilaya Liste_Wilayas[48];
// Two blanks, then "1 Adrar" to "48 Relizane".
void Remplir_Liste_Wilayas(QComboBox *Liste);
// Empty for a code outside 1 to 48.
QString Get_Nom_Wilaya(int Code);

class QColor;
class QIcon;
// The widget paints its background in Couleur.
void Peindre_Fond(QWidget *W, const QColor &Couleur);
// An operator's badge: its letter in white on a disc of its colour, the same when disabled.
QIcon Badge_Operateur(const QColor &Couleur, const QString &Lettre);

// Stops then starts the timer, so that its full interval runs again.
void Relancer_Timer(QTimer *Timer);
void Arreter_Timer(QTimer *Timer);

// Makes Form the application's main window: closing it ends the program, closing
// any other window does not.
void Definir_Form_Principale(QWidget *Form);
QWidget *Form_Principale();
// Ends the program at once ("Halt", closing the main window): the message loop stops
// and the program body winds up. Tests replace the action; an empty one restores it.
void Mettre_Fin_Programme();
void Definir_Fin_Programme(std::function<void()> Action);

// "25/04/2025 14:03:07:045": date, time, ":" and the milliseconds on three digits.
QString Get_Date_Heure_Ms();
QString Get_Date_Heure_Ms(const QDateTime &Moment);
// "dd/MM/yyyy" and "hh:mm:ss" (24 hours), as QDate::toString and QTime::toString write them
// with those formats.
QString Texte_Date(const QDate &Jour);
QString Texte_Heure(const QTime &Heure);

// Puts the caret after the last digit among the first 14 characters shown (at the
// start when there is none) and selects one character.
void Placer_Curseur_Apres_Chiffres(QLineEdit *Edit);

// ---------------------------------------------------------------------------
// Texts bound for AT commands (Fontions_Procedures_Unit_AT.cpp)
// ---------------------------------------------------------------------------

// The text without double quotes and control characters (0x00-0x1F, 0x7F): typed or
// stored text that goes into an AT command can then neither end or edit the command,
// close its quoted field, send an SMS nor cancel one.
QString Nettoyer_Texte_AT(const QString &Texte);
