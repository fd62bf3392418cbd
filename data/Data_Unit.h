#pragma once
// The data module: the fee scale kept in memory.

#include <vector>

struct Ligne_Supplement {
    int Montant_Du = 0;
    int Montant_Au = 0;
    int Montant = 0;
};

class TData_Form {
public:
    // Reloads the scale from supplement_table, ordered by Montant_Du. On a database
    // error the scale in memory is left as it was and the error raises.
    void Recharger_Supplements();
    // The Montant of the last row (in Montant_Du order) whose range holds Montant,
    // bounds included; 0 when none does or Montant is 0.
    int Calculer_Supplement(int Montant) const;

    const std::vector<Ligne_Supplement> &Supplement_Table() const { return FSupplements; }
    void Definir_Supplements(std::vector<Ligne_Supplement> Lignes);

private:
    std::vector<Ligne_Supplement> FSupplements;
};

inline TData_Form *Data_Form = nullptr;

// The global module's forms of the procedures, for callers that do not hold it.
void Recharger_Supplements();
int Calculer_Supplement(int Montant);
