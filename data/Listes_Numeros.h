#pragma once
// The named number lists of the local database (ID_Table, numero_table).

#include <QList>
#include <QString>
#include <optional>

struct Entree_Liste_Numeros {
    int Ordre = 0;
    QString Nom;
    QString Numero;
};

// The identifier as an integer when it is made of ASCII digits only (and fits); any
// other text is no identifier of the local tables.
std::optional<qint64> Identifiant_Liste_Numeros(const QString &ID);

// True when ID_Table holds the identifier (bound as an integer).
bool Existe_Liste_Numeros(qint64 ID);
// The list's rows in their order. Raises Erreur_Telvane on a database error.
QList<Entree_Liste_Numeros> Charger_Liste_Numeros(qint64 ID);
