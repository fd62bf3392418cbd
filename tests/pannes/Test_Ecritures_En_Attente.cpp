// The store of a line's writes that wait for the database: replayed head first, stopped by
// the first one the server can't take (kept with those after it), a refused one reported
// and dropped.
#include "data/Procedures_SQL.h"
#include "engine/Execution_Unit.h"

#include <gtest/gtest.h>

namespace {
struct Serveur_Simule {
    bool Joignable = false;
    QStringList Ecrites;
    TEcritures_En_Attente::Ecriture Ecriture(int Id, const QString &Texte, bool Refusee = false)
    {
        return {Id, Texte, [this, Texte, Refusee] {
                    if (!Joignable)
                        throw Erreur_Connexion_BDD(QStringLiteral("Can't connect"));
                    if (Refusee)
                        throw Erreur_Telvane(QStringLiteral("Data too long"));
                    Ecrites << Texte;
                }};
    }
};
} // namespace

TEST(Ecritures_En_Attente, Rejouees_Dans_L_Ordre_Quand_La_Base_Revient)
{
    Serveur_Simule S;
    TEcritures_En_Attente W;
    QStringList Refusees;
    const auto Refus = [&](const TEcritures_En_Attente::Ecriture &E, const QString &Erreur) {
        Refusees << QStringLiteral("%1 %2").arg(E.Transfert_ID).arg(Erreur);
    };
    W.Ajouter(S.Ecriture(4001, QStringLiteral("confirmation")));
    W.Ajouter(S.Ecriture(4001, QStringLiteral("texte trop long"), true));
    W.Ajouter(S.Ecriture(4001, QStringLiteral("succès")));
    W.Ajouter(S.Ecriture(4002, QStringLiteral("solde")));

    // Away: nothing goes, nothing is lost.
    EXPECT_FALSE(W.Rejouer(Refus));
    EXPECT_EQ(W.Count(), 4);
    EXPECT_TRUE(W.Concerne(4002));
    EXPECT_FALSE(W.Concerne(4003));

    // Back: in the order kept; the refused one is reported and does not hold the rest.
    S.Joignable = true;
    EXPECT_TRUE(W.Rejouer(Refus));
    EXPECT_TRUE(W.IsEmpty());
    EXPECT_EQ(S.Ecrites, (QStringList{"confirmation", "succès", "solde"}));
    EXPECT_EQ(Refusees, QStringList{"4001 Data too long"});
    EXPECT_FALSE(W.Concerne(4001));
}

TEST(Ecritures_En_Attente, Une_Coupure_Pendant_Le_Rejeu_Garde_La_Suite)
{
    Serveur_Simule S;
    S.Joignable = true;
    TEcritures_En_Attente W;
    int Appels = 0;
    W.Ajouter(S.Ecriture(4001, QStringLiteral("a")));
    W.Ajouter({4001, QStringLiteral("b"), [&] {
                   ++Appels;
                   S.Joignable = false;
                   throw Erreur_Connexion_BDD(QStringLiteral("Lost connection"));
               }});
    W.Ajouter(S.Ecriture(4002, QStringLiteral("c")));
    EXPECT_FALSE(W.Rejouer([](const auto &, const QString &) { ADD_FAILURE(); }));
    EXPECT_EQ(S.Ecrites, QStringList{"a"});
    ASSERT_EQ(W.Count(), 2);
    EXPECT_EQ(W[0].Description, QStringLiteral("b"));
    EXPECT_EQ(W[1].Description, QStringLiteral("c"));

    W.Retirer_Depuis(1);
    EXPECT_EQ(W.Count(), 1);
    EXPECT_EQ(Appels, 1);
}
