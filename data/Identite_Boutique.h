#pragma once
// The shop's identity as the contracts print it: trade name, address, town, wilaya,
// postal code and each operator's point-of-sale and distributor codes, read from the
// first row of informations_personnelles_table.

#include <QString>

struct TIdentite_Boutique {
    QString Raison_Sociale, Adresse, Ville, Postal_Code;
    int Wilaya_ID = 0;
    QString Point_Vente_Djezzy, Distributeur_Djezzy;
    QString Point_Vente_Mobilis, Distributeur_Mobilis;
    QString Point_Vente_Ooredoo, Distributeur_Ooredoo;

    // Empty texts (and wilaya 0) when the table holds no row. Raises on a database error.
    static TIdentite_Boutique Lire();
};
