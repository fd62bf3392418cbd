#pragma once
// A scenario of the modem simulator: its identity and the replies it gives to given
// requests. The file format is described at the top of Scenario_Modem.cpp and in
// README.md beside it.

#include <QByteArray>
#include <QList>
#include <QRegularExpression>
#include <QString>

struct Etape_Scenario {
    enum class Genre {
        Octets,     // bytes to send (gathered with the next ones into one write)
        Pause,      // the bytes so far go out, the rest after Duree_Ms
        Erreur_CME, // "+CME ERROR: <Numero>", or what AT+CMEE asks for
        Invite,     // the "> " prompt of +CMGS: the modem then reads a message text
    };
    Genre Type = Genre::Octets;
    QByteArray Octets;
    int Duree_Ms = 0;
    int Numero = 0;
};

struct Regle_Scenario {
    QString Requete;           // matched exactly, when Motif is not set
    QRegularExpression Motif;  // matched against the whole request
    bool Une_Fois = false;     // serves one request, then is used up
    QList<Etape_Scenario> Etapes;
    int Ligne = 0;             // line of the file, for messages

    bool Correspond(const QString &R) const;
};

struct Ligne_Spontanee {
    int Delai_Ms = 0;   // after the modem is plugged in
    int Periode_Ms = 0; // 0: once
    QByteArray Octets;
};

struct Scenario_Modem {
    bool Echo = true;
    int Mode_Erreurs = 1; // AT+CMEE at power-on: 0 "ERROR", 1 numeric, 2 verbose
    QString Fabricant = QStringLiteral("Telvane");
    QString Modele = QStringLiteral("Modem GSM simule");
    QString Revision = QStringLiteral("1.0");
    QString Imei = QStringLiteral("356938035643809");
    QString Imsi = QStringLiteral("603011234567890");
    QString Operateur = QStringLiteral("DJEZZY");
    int Signal = 20, Qualite = 99;     // +CSQ: <rssi>,<ber>
    int Etat_Batterie = 0, Niveau_Batterie = 80; // +CBC: <bcs>,<bcl>
    QList<Regle_Scenario> Regles;
    QList<Ligne_Spontanee> Spontanees;
};

// Reads a scenario text. On a fault, false and Erreur = "ligne <n> : <what>".
bool Lire_Scenario(const QString &Texte, Scenario_Modem &Scenario, QString *Erreur = nullptr);
bool Charger_Scenario(const QString &Fichier, Scenario_Modem &Scenario, QString *Erreur = nullptr);
