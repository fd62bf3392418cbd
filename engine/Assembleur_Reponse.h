#pragma once
// Reply assembly of one operator line: the bytes its port reads, gathered into complete
// modem replies. No port, timer or engine state here: the engine feeds every chunk it
// reads, logs the chunk, and for each reply that comes out (typed: Reponse_Modem) either
// writes the last command again raw or hands it to the parser of the line's state.
//
// Framing, line by line (a line ends at CR or LF):
// - a +CUSD reply ("+CUSD: <0|1|2>,"<text>",<coding>") is complete at the end of the
//   line that holds the quote closing its text; CR/LF inside the quotes do not end it,
//   and nothing inside the quotes (an "ERROR", a quote-less line) counts as a result;
// - a modem error result line ("ERROR", "+CME ERROR: ...", "+CMS ERROR: ...") is
//   complete at its end;
// - "+CSQ:", "+CBC:" (and "+CMGS:" on the Mobilis and Sellekni lines) are complete at
//   the end of their line, with the "OK" line after them when it has already arrived;
// - on the Ooredoo, Djezzy and Sellekni lines, the SIM's identity that answers AT+CIMI (a
//   line of 6 to 15 digits alone, or "+CIMI: <digits>") is complete at the end of its line,
//   with its "OK" as above, and typed as the information "+CIMI" (Valeur: the digits),
//   never left to lead the next reply;
// - unsolicited signal reports and the echo of the character-set command are dropped
//   line by line; the rest of the chunk that carried them is kept;
// - other lines (the OK of a USSD command, leftovers) stay and lead the next reply;
// - a +CUSD text that never closed (a reply cut off) is dropped when a line starting
//   a new reply (+CUSD, +CSQ, ...) comes.
// Every chunk is the text of its bytes as Construire_Morceau_Port makes it, upper case
// (a-z only); the echo of the line's last command is removed as text arrives.

#include "engine/Reponse_Modem.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>

// The text of bytes read from a port: each CR or LF becomes CR LF (one CR LF received
// gives two), the other control characters 0-31 are dropped, every other byte is read
// as Windows-1252. Not upper-cased (the activation port uses it as it is).
QString Construire_Morceau_Port(const QByteArray &Octets);

struct Resultat_Reception {
    // The chunk as read (Lire_Caracteres_Ligne), for the traffic log: the engine logs it
    // followed by " (Lecture)"; the replies are made of the same characters.
    QString Morceau;
    // Complete replies, typed, in the order they arrived (often none, sometimes several).
    QList<Reponse_Modem> Reponses;
    // Characters thrown away by this chunk: the oldest part of an over-long buffer, or
    // a +CUSD text that never closed and was overtaken by a new reply.
    qsizetype Caracteres_Perdus = 0;
};

class Assembleur_Reponse {
public:
    // What is gathered without completing a reply never passes this size (characters):
    // beyond it the oldest characters are dropped, down to half of it.
    static constexpr qsizetype Taille_Max_Tampon = 64 * 1024;

    // Operateur: 5 Ooredoo, 6 Mobilis, 7 Djezzy, 9 Sellekni (6 and 9 also complete a
    // reply on "+CMGS:"). Made without one: a line without "+CMGS:" replies.
    // Taille_Max: another limit than Taille_Max_Tampon (tests).
    Assembleur_Reponse() = default;
    explicit Assembleur_Reponse(int Operateur, qsizetype Taille_Max = Taille_Max_Tampon);

    // Takes the bytes of one read. Derniere_Commande: the last AT command written on the
    // line (without CR LF), whose echo is removed; Codage_Ligne: the line's text coding.
    Resultat_Reception Recevoir(const QByteArray &Octets, const QString &Derniere_Commande, int Codage_Ligne);

    // The engine wrote a command on the line. From the first call on, each "OK" result
    // line is counted for the command written before it: an "OK" still owed by the
    // command before (an answer that came ahead of its OK, as +CSQ and +CBC may) is
    // dropped when it comes, and so is an "OK" that no command is owed, so that no
    // leftover "OK" leads the reply of a later command. An OK settles the oldest result
    // owed (the modem answers in turn); an error result settles both.
    void Commande_Ecrite();

    int Operateur() const { return FOperateur; }
    qsizetype Taille_Max() const { return FTaille_Max; }
    // What waits for the rest of a reply (Tampon_Reponse).
    QString Tampon() const { return FTampon + FLigne; }
    qsizetype Taille_Tampon() const { return FTampon.size() + FLigne.size(); }

private:
    enum class Genre_Ligne { Ordinaire, Non_Sollicitee, Ouverture_Corps, Reponse_CUSD, Erreur, Information, Identite_SIM };

    Genre_Ligne Classer_Ligne(QStringView Ligne) const;
    bool Ouvre_Nouvelle_Reponse(QStringView Ligne) const;
    // Gives the place of FLigne from which its text may hold line ends.
    qsizetype Retirer_Echo(const QString &Derniere_Commande);
    void Analyser(Resultat_Reception &Resultat, int Codage_Ligne, qsizetype Depuis);
    void Livrer(Resultat_Reception &Resultat, QString Texte_Recu, int Codage_Ligne);
    void Limiter_Taille(Resultat_Reception &Resultat);

    int FOperateur = 0;
    qsizetype FTaille_Max = Taille_Max_Tampon;
    // Complete lines of the reply being gathered, line ends included.
    QString FTampon;
    // The line not ended yet: never holds a CR or LF between two calls.
    QString FLigne;
    // Inside the quoted text of a +CUSD reply whose closing quote has not come yet.
    bool FDans_Corps = false;
    // Where the +CUSD line of that text starts in FTampon.
    qsizetype FDebut_Corps = 0;
    // FLigne up to this place was already cleared of the echo of FCommande_Verifiee.
    qsizetype FEcho_Verifie = 0;
    QString FCommande_Verifiee;
    // Result lines owed (Commande_Ecrite called at least once): by the command written
    // last, and by the one before it.
    bool FResultats_Suivis = false;
    bool FResultat_Du = false;
    bool FResultat_Precedent_Du = false;
    // An "OK" line: true when it is kept (it answers the command written last).
    bool Compter_OK();
};
