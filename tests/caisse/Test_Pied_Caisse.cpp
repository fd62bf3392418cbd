// The main window's footer follows every outcome of the Djezzy line: a sale, a refusal and a
// doubt settled by the closing balance, each counted as a fresh count of the selection
// gives it once the line rests; a selection the clerk made in the filter window stays
// through an outcome that does not select the day again, and its footer follows too.
#include "djezzy/Banc_Djezzy.h"
#include "Operateur_Djezzy_Simule.h"

#include "data/Selection_Transferts.h"
#include "ui/Filtre_Unit.h"

namespace {
// The footer's text for a count and the totals, as the clerk reads it.
std::string Texte_Attendu(qlonglong Nombre, const Totaux_Transferts &T)
{
    const auto Milliers = [](qlonglong N) {
        QString C = QString::number(N);
        for (qsizetype I = C.size() - 3; I > 0; I -= 3)
            C.insert(I, u' ');
        return C;
    };
    QString Texte = Milliers(Nombre) + QStringLiteral(" Opérations ");
    const std::pair<const char *, double> Parties[] = {
        {" Crédit envoyé: ", T.Envoye}, {" Supplément: ", T.Supplement}, {" Crédit reçu: ", T.Recu}, {" Manque: ", T.Manque}};
    for (const auto &[Titre, Valeur] : Parties)
        if (std::llround(Valeur) != 0)
            Texte += QString::fromUtf8(Titre) + Milliers(std::llround(Valeur)) + QStringLiteral(" DA");
    return Texte.toStdString();
}
} // namespace

class Pied_Caisse : public Banc_Djezzy {
protected:
    // A sale of the clerk's, with its fee.
    int Vente(int Montant)
    {
        M->Ajouter_Operation(Op, Mode_Transfert, 1, QString(), Numero, Montant, 10, 0, QStringLiteral("TRANSFERT"));
        return M->Dernier_Transfert_ID;
    }

    // The footer once the line rests and the window's sums are in.
    std::string Pied_Au_Repos()
    {
        EXPECT_TRUE(Attendre_Ligne_Au_Repos(15000));
        EXPECT_TRUE(Attendre([&] { return Fenetre->Pied_A_Jour(); }, Attente_Max_Ms)) << "the footer is summed again";
        return Fenetre->Panel_Pied->text().toStdString();
    }

    // A fresh count of the window's selection: the server's count and sums.
    std::string Compte_Frais()
    {
        const Condition_Transferts C = Fenetre->Condition_Courante();
        EXPECT_EQ(Fenetre->Transfert->RecordCount(), TSelection_Transferts::Compter(Base(), C)) << "the rows shown";
        return Texte_Attendu(TSelection_Transferts::Compter(Base(), C), TSelection_Transferts::Totaux(Base(), C));
    }
};

TEST_F(Pied_Caisse, Le_Pied_Suit_Chaque_Issue)
{
    Operateur_Djezzy_Simule Reseau(12000);
    Reseau.Brancher_Sur(*Modems[Op]);
    const Repondeur_Retire Retrait{*Modems[Op]};
    Montrer_Fenetre_Principale();
    ASSERT_TRUE(Attendre([&] { return Fenetre->Pied_A_Jour(); }, Attente_Max_Ms));
    ASSERT_EQ(Fenetre->Panel_Pied->text().toStdString(), "0 Opérations ");

    struct Cas {
        const char *Nom;
        int Montant;
        QString Texte_Apres_Confirmation; // "" : the operator's success text
        bool Effectue;
        int Status;
        const char *Pied;
    };
    const Cas Table[] = {
        {"a sale", 1000, QString(), true, Status_Succes, "1 Opérations  Crédit envoyé: 1 000 DA Supplément: 10 DA"},
        // Refused after the "1": in doubt, then failed by the unmoved balance.
        {"a refusal", 500, QStringLiteral("Solde insuffisant"), false, Status_Echec,
         "2 Opérations  Crédit envoyé: 1 000 DA Supplément: 10 DA"},
        // An unknown final text: the closing balance, 300 DA less, settles it done.
        {"a doubt settled by the balance", 300, QStringLiteral("Service momentanement indisponible"), true, Status_Succes,
         "3 Opérations  Crédit envoyé: 1 300 DA Supplément: 20 DA"},
    };
    for (const Cas &C : Table) {
        SCOPED_TRACE(C.Nom);
        Reseau.Texte_Apres_Confirmation = C.Texte_Apres_Confirmation;
        Reseau.Effectuer_Sur_Confirmation = C.Effectue;
        const int Id = Vente(C.Montant);
        const std::string Pied = Pied_Au_Repos();
        ASSERT_EQ(Ligne_Stockee(Id).value("Status").toInt(), C.Status);
        EXPECT_EQ(Pied, C.Pied);
        EXPECT_EQ(Pied, Compte_Frais());
    }

    // The clerk keeps to today's failures; a refusal does not select the day again: the
    // selection stays, and its footer counts the new failure.
    Fenetre->Rechercher_ButtonClick();
    ASSERT_TRUE(Filtre_Form);
    const int Echec = Filtre_Form->Status_ComboBox->findText(QStringLiteral("Echec"));
    ASSERT_GE(Echec, 0);
    Filtre_Form->Status_ComboBox->setCurrentIndex(Echec);
    emit Filtre_Form->Status_ComboBox->activated(Echec);
    const QString Filtre = Fenetre->Transfert->Filtre();
    const Condition_Transferts Selection = Fenetre->Condition_Courante();
    ASSERT_EQ(Fenetre->Panel_Pied->text().toStdString(), "1 Opérations ");
    Reseau.Texte_Apres_Confirmation = QStringLiteral("Solde insuffisant");
    Reseau.Effectuer_Sur_Confirmation = false;
    const int Id = Vente(700);
    const std::string Pied = Pied_Au_Repos();
    ASSERT_EQ(Ligne_Stockee(Id).value("Status").toInt(), Status_Echec);
    EXPECT_EQ(Fenetre->Transfert->Filtre(), Filtre) << "the clerk's selection stays";
    EXPECT_TRUE(Fenetre->Condition_Courante() == Selection);
    EXPECT_EQ(Pied, "2 Opérations ");
    EXPECT_EQ(Pied, Compte_Frais());
    Execution_Form = nullptr;
}
