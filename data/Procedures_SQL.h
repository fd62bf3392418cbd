#pragma once
// Database access procedures shared by every layer above data/.
// Statements built from our own constants may stay text; every value that comes
// from outside goes in as a bound value (the forms taking Valeurs).

#include "common/Erreur.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QVariantList>
#include <QString>
#include <QStringList>
#include <functional>

// The server could not be reached, or the connection was lost.
class Erreur_Connexion_BDD : public Erreur_Telvane {
public:
    using Erreur_Telvane::Erreur_Telvane;
};

// The row's key is taken already ("Duplicate entry").
class Erreur_Cle_Prise : public Erreur_Telvane {
public:
    using Erreur_Telvane::Erreur_Telvane;
};

// The connection of the statement procedures (`ZConnection` once the login window set it).
QSqlDatabase Connexion_Zeos();
void Definir_Connexion_Zeos(const QString &Nom_Connexion);

// Runs one statement on Db (opened when needed) with Valeurs bound in order to its "?",
// reading forward only. A null QString is bound as the empty text, an empty QVariant as
// NULL. Raises Erreur_Connexion_BDD when the server can't be reached,
// Erreur_Telvane with the server's message for any other error.
QSqlQuery Executer_Requete_SQL(QSqlDatabase Db, const QString &SQL, const QVariantList &Valeurs = {});
// The same for a statement run many times a day on one connection: it is prepared once
// per connection and kept, so that each run sends only its values. The result it gives
// is valid until the next run of the same statement; read it at once. A connection opened
// anew prepares its statements anew.
QSqlQuery Executer_Requete_Preparee(QSqlDatabase Db, const QString &SQL, const QVariantList &Valeurs = {});
// Forgets the statements kept for a connection (before it is removed).
void Oublier_Requetes_Preparees(const QString &Nom_Connexion);

// A statement as the two procedures above ran it: its connection, its text, its bound
// values, and whether it was kept prepared.
struct Requete_Executee {
    QString Connexion;
    QString SQL;
    QVariantList Valeurs;
    bool Gardee = false;
};
// Told of every statement the two procedures above run on the main thread (the top-up
// benchmark keeps them to run them again alone); an empty one tells nobody.
void Definir_Temoin_Requetes(std::function<void(const Requete_Executee &)> Temoin);

// Runs one or several statements separated by ";". Errors raise Erreur_Telvane with the
// server's message; the statements before the failing one stay executed.
void Executer_SQL(const QString &SQL);
void Executer_SQL(const QString &SQL, const QVariantList &Valeurs);
void Executer_Script_SQL(const QStringList &Lignes);
// Errors of the statements are swallowed; an unreadable file raises.
void Executer_Fichier_SQL(const QString &Chemin);
// Splits a script at ";" outside quotes and comments.
QStringList Decouper_Script_SQL(const QString &Script);

int Compter_Enregistrements(const QString &Table, const QString &Condition, const QVariantList &Valeurs = {});
int Get_Max_Cle(const QString &Table, const QString &Champ);
// A date value comes as dd/mm/yyyy text (a date-time as dd/mm/yyyy hh:nn:ss).
QString Get_Valeur_Champ(const QString &Champ, const QString &Table, const QString &Condition,
                         const QVariantList &Valeurs = {});
QString Get_Nom_Client(const QString &Numero);
bool Existe_ID_Liste_Numeros(const QString &ID);
bool Existe_Numero_Dans_Transferts(const QString &Numero);
// A top-up to Numero on Jour that succeeded or is still doubtful (Status 2 or 23).
bool Existe_Transfert_Reussi_Date(const QString &Numero, const QDate &Jour);
// Opens the table; on an error answers with "Repair Table" (whose own error raises).
void Verifier_Table(const QString &Table);

// Lists of the list windows (users, clients): the rows live in memory, detached from
// the database; the search table is a copy of the list that the search edit filters.
class TJeu_Donnees;
class QLineEdit;
// Reloads the list (errors swallowed), then its search table.
void Ouvrir_Table_Et_Recherche(TJeu_Donnees &Liste, TJeu_Donnees &Recherche, QLineEdit *Edit_Recherche);
void Fermer_Table_Et_Recherche(TJeu_Donnees &Liste);
// Reopens the list and its search table and comes back to the row of the same key.
void Rafraichir_Table_Et_Recherche(TJeu_Donnees &Liste, TJeu_Donnees &Recherche, QLineEdit *Edit_Recherche,
                                   const QString &Champ_Cle);
// Empties the search edit and copies the list into the search table, its filter kept.
void Recharger_Table_Recherche(TJeu_Donnees &Recherche, const TJeu_Donnees &Liste, QLineEdit *Edit_Recherche);

QString Doubler_Apostrophes(const QString &Texte);
QString Convertir_Date_SQL(const QString &Texte);
QString Convertir_DateHeure_SQL(const QDateTime &Moment);
QString Convertir_Image_SQL(const QByteArray &Donnees);
