#pragma once
// A complete reply of a line as the framing hands it on: typed by what the modem said, so
// that parsers and the re-send rule switch on its kind instead of looking for "OK" or
// "ERROR" as letters in an operator's text. Pure data: the framing fills it, the parsers
// read it.

#include <QString>

enum class Nature_Reponse {
    OK,          // the modem's final result "OK" and nothing else
    Erreur,      // the final result "ERROR"
    Erreur_CME,  // "+CME ERROR: <code>"
    Erreur_CMS,  // "+CMS ERROR: <code>"
    USSD,        // "+CUSD: <status>[,"<body>"[,<coding>]]"
    Information, // an information line of a command: "+CSQ:", "+CBC:", "+CMGS:", ...
    Invite_SMS,  // the prompt "> " for an SMS text
    Texte,       // anything else (leftover or unsolicited lines)
};

struct Reponse_Modem {
    Nature_Reponse Nature = Nature_Reponse::Texte;
    // The reply as gathered (upper case, echo removed).
    QString Texte_Recu;
    // The whole reply decoded with its coding, as parsers read it when they want all of it.
    QString Texte;

    // USSD: the status (0 no further action, 1 a menu that waits for an answer, 2 ended by
    // the network, 3 another client answered, 4 not supported, 5 time out; -1 none given),
    // the decoded body (upper case) and the data coding scheme (-1 none given).
    int Statut_USSD = -1;
    QString Corps;
    int Codage = -1;

    // Erreur_CME, Erreur_CMS: the error code (-1 when the modem gave a text instead).
    int Code_Erreur = -1;

    // Information: the prefix without its colon ("+CSQ") and what follows it, trimmed.
    QString Prefixe;
    QString Valeur;

    // A line "OK" came in the reply besides what decided its kind: before it, the OK of
    // the command that was accepted; after an information line, the query's own.
    bool Contient_OK = false;

    bool Est_OK() const { return Nature == Nature_Reponse::OK; }
    bool Est_Erreur() const
    {
        return Nature == Nature_Reponse::Erreur || Nature == Nature_Reponse::Erreur_CME
               || Nature == Nature_Reponse::Erreur_CMS;
    }
    // A USSD menu that waits for the line's answer.
    bool Attend_Reponse() const { return Nature == Nature_Reponse::USSD && Statut_USSD == 1; }
    // Says nothing of how a request went: the modem's OK, the SMS prompt, a leftover line.
    bool Sans_Issue() const
    {
        return Nature == Nature_Reponse::OK || Nature == Nature_Reponse::Invite_SMS || Nature == Nature_Reponse::Texte;
    }
    bool Est_Information(QLatin1StringView Prefixe_Attendu) const
    {
        return Nature == Nature_Reponse::Information && Prefixe == Prefixe_Attendu;
    }
};

// The kind and parts of one complete reply as gathered (upper case, echo removed). The
// line that completes it decides its kind (the lines before only led it); an "OK" right
// after an information line is that query's. A +CUSD body is decoded with the coding the
// reply gives (72 UCS2, 68 two hex digits, 15 the line's own, none: read from the body)
// and Codage_Ligne, the line's text coding.
Reponse_Modem Typer_Reponse_Modem(const QString &Texte_Recu, int Codage_Ligne);

// A +CUSD reply whose body reads Corps (already decoded): for parsers' tables and tests.
Reponse_Modem Reponse_USSD(const QString &Corps, int Statut = 0, int Codage = 15);
