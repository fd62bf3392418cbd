#pragma once
// The Ooredoo network behind a simulated phone, with a memory: it keeps the line's credit,
// bonus and loyalty points, asks the SABBAQLI loan question for the numbers that owe a loan,
// shows the confirmation menu naming the amount and number it was asked, performs a
// transfer only when that menu is confirmed with "1", and activates an offer only after its
// PIN question is answered with the line's PIN. Tests compare what it did with what the
// system recorded.

#include "tools/modemsim/Simulateur_Modem.h"

#include <QMap>
#include <QSet>
#include <QString>

class Operateur_Ooredoo_Simule {
public:
    explicit Operateur_Ooredoo_Simule(int Credit = 12000, const QString &Pin = QStringLiteral("9157"));

    // Answers the modem's USSD requests from now on.
    void Brancher_Sur(Simulateur_Modem &Modem);
    // Time between the modem's OK and the network's reply.
    int Delai_Ms = 20;

    int Credit() const { return FCredit; }
    int Bonus = 200;
    int Fidelite = 50;
    // Numbers whose subscriber owes a loan, and its amount.
    QSet<QString> Numeros_Avec_Emprunt;
    int Emprunt = 100;
    // Numbers the network refuses ("Numero invalide").
    QSet<QString> Numeros_Refuses;
    // Transfer requests get the modem's OK and nothing more.
    bool Muet = false;
    // The menu is answered by silence (the network never says what became of it).
    bool Succes_Muet = false;

    // Transfers performed (number -> how many), loans paid, offers activated (number ->
    // amount), PIN answers that were wrong.
    const QMap<QString, int> &Transferts() const { return FTransferts; }
    int Emprunts_Payes() const { return FEmprunts_Payes; }
    const QMap<QString, int> &Offres_Activees() const { return FOffres; }
    int Pins_Errones() const { return FPins_Errones; }

    static QString Texte_Menu(const QString &Numero, int Montant);
    static QString Texte_Succes(const QString &Numero, int Montant);
    static QString Texte_Question_Emprunt(int Montant);
    static QString Texte_Solde(int Credit, int Bonus, int Fidelite);

private:
    std::optional<QList<Etape_Scenario>> Repondre(const QString &Commande);
    enum class Etape { Aucune, Emprunt, Menu, Offres, Pin_Offre };

    int FCredit;
    QString FPin;
    Etape FEtape = Etape::Aucune;
    QString FNumero;
    int FMontant = 0;
    QMap<QString, int> FTransferts, FOffres;
    int FEmprunts_Payes = 0;
    int FPins_Errones = 0;
};
