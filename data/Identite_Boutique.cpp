#include "data/Identite_Boutique.h"

#include "data/Connexions_Unit.h"
#include "data/Procedures_SQL.h"

#include <QSqlQuery>
#include <QVariant>

TIdentite_Boutique TIdentite_Boutique::Lire()
{
    QSqlQuery Q = Executer_Requete_SQL(
        Connection(), QStringLiteral("SELECT Raison_Sociale, Adresse, Ville, Postal_Code, Wilaya_ID, Point_Vente_Djezzy, "
                                     "Distributeur_Djezzy, Point_Vente_Mobilis, Distributeur_Mobilis, Point_Vente_Ooredoo, "
                                     "Distributeur_Ooredoo FROM informations_personnelles_table LIMIT 1"));
    TIdentite_Boutique I;
    if (!Q.next())
        return I;
    I.Raison_Sociale = Q.value(0).toString();
    I.Adresse = Q.value(1).toString();
    I.Ville = Q.value(2).toString();
    I.Postal_Code = Q.value(3).toString();
    I.Wilaya_ID = Q.value(4).toInt();
    I.Point_Vente_Djezzy = Q.value(5).toString();
    I.Distributeur_Djezzy = Q.value(6).toString();
    I.Point_Vente_Mobilis = Q.value(7).toString();
    I.Distributeur_Mobilis = Q.value(8).toString();
    I.Point_Vente_Ooredoo = Q.value(9).toString();
    I.Distributeur_Ooredoo = Q.value(10).toString();
    return I;
}
