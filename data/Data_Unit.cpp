#include "data/Data_Unit.h"

#include "common/Erreur.h"
#include "data/Connexions_Unit.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <algorithm>

void TData_Form::Recharger_Supplements()
{
    QSqlDatabase Db = Connection();
    if (!Db.isOpen() && !Db.open())
        throw Erreur_Telvane(Db.lastError().text());
    QSqlQuery Q(Db);
    if (!Q.exec(QStringLiteral("SELECT Montant_Du, Montant_Au, Montant FROM supplement_table ORDER BY Montant_Du")))
        throw Erreur_Telvane(Q.lastError().databaseText());
    std::vector<Ligne_Supplement> Lignes;
    while (Q.next())
        Lignes.push_back({Q.value(0).toInt(), Q.value(1).toInt(), Q.value(2).toInt()});
    Definir_Supplements(std::move(Lignes));
}

void TData_Form::Definir_Supplements(std::vector<Ligne_Supplement> Lignes)
{
    std::stable_sort(Lignes.begin(), Lignes.end(),
                     [](const Ligne_Supplement &A, const Ligne_Supplement &B) { return A.Montant_Du < B.Montant_Du; });
    FSupplements = std::move(Lignes);
}

int TData_Form::Calculer_Supplement(int Montant) const
{
    int Resultat = 0;
    if (Montant == 0)
        return 0;
    for (const Ligne_Supplement &L : FSupplements)
        if (L.Montant_Du <= Montant && Montant <= L.Montant_Au)
            Resultat = L.Montant;
    return Resultat;
}

namespace {
TData_Form &Module()
{
    if (!Data_Form) {
        static TData_Form Defaut;
        Data_Form = &Defaut;
    }
    return *Data_Form;
}
} // namespace

void Recharger_Supplements() { Module().Recharger_Supplements(); }

int Calculer_Supplement(int Montant) { return Module().Calculer_Supplement(Montant); }
