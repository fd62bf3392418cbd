#pragma once
// Settings of the web services, in Parametre.ini section [Reseau]. An empty address
// means no web step at all.

#include <QByteArray>
#include <QString>

struct Reglages_Reseau {
    QString Adresse_Liste_Numeros;   // base of the number-list service, https://...
    QString Adresse_Mise_A_Jour;     // base of the update server, https://...
    QString Cle_Publique_Mise_A_Jour; // PEM file replacing the key shipped with the program
    int Delai_Ms = 20000;            // longest wait of one request without any byte
};
Reglages_Reseau Lire_Reglages_Reseau();
bool Ecrire_Reglages_Reseau(const Reglages_Reseau &R);

// The public key that update signatures are checked against: the setting's file when
// set (relative to the program folder), else the key shipped with the program. Empty
// when the setting names a file that cannot be read: nothing then passes the check.
QByteArray Cle_Publique_Mise_A_Jour();
