/*
 * Each Afficher_ override stores its value in the Ligne of line Op, which QMap creates on first
 * use, and appends one entry to Journal through Noter. A test can therefore check either the
 * latest state of a line or the order of calls. Transfert_Ajoute, Afficher_Jour and
 * Quitter_Si_Fermeture_Demandee only collect their arguments or count their calls.
 */
#pragma once
// A display of the engine that only records what it is told: what each line shows now
// and, in order, every call. Engine tests read it in place of a main window.

#include "engine/Affichage_Moteur.h"

#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>
#include <array>

class Affichage_Enregistre : public TAffichage_Moteur {
public:
    struct Ligne {
        QString Attente;
        std::array<QString, 5> Credit; // Mobilis: one per distributor code
        QString Bonus;
        // -1 marks a level never shown for that line, since each Ligne starts from these defaults.
        int Signal = -1, Batterie = -1;
        bool En_Charge = false;
        bool Alerte = false;
    };
    QMap<int, Ligne> Lignes;
    QStringList Journal; // "Attente 7 Envoi en cours", ...
    QList<int> Transferts_Ajoutes;
    QList<QPair<QString, QString>> Jours; // filter and SQL condition asked for
    int Demandes_Quitter = 0;

    void Afficher_Attente(int Op, const QString &Texte) override
    {
        Lignes[Op].Attente = Texte;
        Noter(QStringLiteral("Attente"), Op, Texte);
    }
    void Afficher_Credit(int Op, const QString &Texte, int Rang) override
    {
        // Rang indexes the five credit slots, and std::array::at throws std::out_of_range outside
        // 0 to 4 before anything is logged.
        Lignes[Op].Credit.at(std::size_t(Rang)) = Texte;
        // Rank 0 is logged without its rank: Afficher_Credit(7, "12,50", 2) gives "Credit 7 2
        // 12,50", and with rank 0 it gives "Credit 7 12,50".
        Noter(QStringLiteral("Credit"), Op, Rang == 0 ? Texte : QString::number(Rang) + u' ' + Texte);
    }
    // value() leaves Lignes untouched and gives an empty text for a line never shown.
    QString Credit_Affiche(int Op) const override { return Lignes.value(Op).Credit[0]; }
    void Afficher_Bonus(int Op, const QString &Texte) override
    {
        Lignes[Op].Bonus = Texte;
        Noter(QStringLiteral("Bonus"), Op, Texte);
    }
    void Afficher_Intensite_Signal(int Op, int Niveau) override
    {
        Lignes[Op].Signal = Niveau;
        Noter(QStringLiteral("Signal"), Op, QString::number(Niveau));
    }
    void Afficher_Niveau_Batterie(int Op, int Niveau, bool En_Charge) override
    {
        Lignes[Op].Batterie = Niveau;
        Lignes[Op].En_Charge = En_Charge;
        Noter(QStringLiteral("Batterie"), Op, QString::number(Niveau) + (En_Charge ? QStringLiteral(" en charge") : QString()));
    }
    void Afficher_Alerte_Credit(int Op, bool Alerte) override
    {
        Lignes[Op].Alerte = Alerte;
        Noter(QStringLiteral("Alerte"), Op, Alerte ? QStringLiteral("oui") : QStringLiteral("non"));
    }
    void Transfert_Ajoute(TJeu_Donnees *, int Transfert_ID) override { Transferts_Ajoutes << Transfert_ID; }
    void Afficher_Jour(TJeu_Donnees *, const QString &Filtre, const QString &Condition_SQL) override { Jours.append({Filtre, Condition_SQL}); }
    void Quitter_Si_Fermeture_Demandee() override { ++Demandes_Quitter; }

private:
    void Noter(const QString &Quoi, int Op, const QString &Texte) { Journal << Quoi + u' ' + QString::number(Op) + u' ' + Texte; }
};
