#pragma once
// What a line's balance says about its transactions: pure computations of the balance
// follow-up (panel texts, received credit, doubtful rows settled, low-balance alert).
// The engine (Execution_Unit_Soldes.cpp) writes the results.

#include <QString>
#include <QVariant>
#include <optional>

// Panel texts: "Crédit: 1 234 DA", "Bonus: 200 DA", "Bonus: 200 - Fidélité: 50 DA" and a
// Mobilis balance " 1 234 DA".
QString Texte_Credit(int Credit);
QString Texte_Bonus(int Bonus);
QString Texte_Bonus_Fidelite(int Bonus, int Fidelite);
QString Texte_Solde_Mobilis(int Solde);

// Credit received since the previous balance reply: the rise of the total when it is
// 5000 DA or more, else 0. A total of 0 is a balance not known yet (the first reply after
// start), which never counts as received credit.
int Credit_Recu(int Total_Precedent, int Total_Actuel);
inline constexpr int Seuil_Credit_Recu = 5000;

// The received-credit row.
inline constexpr int Status_Credit_Recu = 4;
extern const QString Choix_Credit_Recu;   // "RECEPTION DE CREDIT"
extern const QString Message_Credit_Recu; // "VOUS AVEZ REÇUS DU CRÉDIT!"
extern const QString Client_Vide;         // "Vide!"
// "0" followed by the operator: "05", "06", "07", "09".
QString Numero_Credit_Recu(int Operateur_ID);

// The low-balance alert of a line's panel: the credit (bonus not counted) is below the
// threshold; a threshold of 0 never raises it.
bool Alerte_Credit(int Seuil, int Credit);

// The balances and status of a transaction row, as stored (a null value: not known).
struct Soldes_Transfert {
    QVariant Ancien_Credit, Ancien_Bonus, Nouveau_Credit, Nouveau_Bonus;
    int Status = 0;
};

// |Ancien_Credit - Nouveau_Credit + Ancien_Bonus - Nouveau_Bonus| (a null value reads 0).
int Difference_Credit(const Soldes_Transfert &S);

// What the balance that follows makes of a doubtful row (Status 23, "À vérifier", after an
// unexpected reply or a menu answer left without the operator's word): done (2) when the
// line's balance, credit and bonus together, fell, which only an operation does; failed (3)
// when neither its credit nor its bonus moved and no credit was received on the line
// meanwhile (Credit_Recu_Entre). A card recharge puts money on the line: a rise is the card
// loaded (21, by Montant_Charge), but only when no credit was received meanwhile and the
// rise itself is not one the line counts as received credit (Credit_Recu): one rise is
// counted once. Nothing otherwise: a move the other way, a credit received, a balance not
// known both before and after, or a row that is not doubtful stays as it is, for the clerk.
std::optional<int> Regler_Doute(bool Operation_Douteuse, const Soldes_Transfert &S, bool Credit_Recu_Entre,
                                bool Recharge = false);

// What a card put on the line as its balances tell it: the rise of the total (0 when it did
// not rise or a balance is not known).
int Montant_Charge(const Soldes_Transfert &S);
