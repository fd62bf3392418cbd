// Scenario files of the modem simulator.
//
// One statement a line. A line whose first non-blank character is "#" is a comment (a
// "#" further on is text: USSD codes hold it); blank lines are ignored; keywords are
// lower case, followed by one blank and their argument.
//
// Settings, anywhere in the file:
//   echo 0|1                 echo at power-on (ATE0/ATE1 change it later); default 1
//   cmee 0|1|2               error reports at power-on (AT+CMEE); default 1, numeric
//   fabricant <text>         answer to AT+CGMI
//   modele <text>            AT+CGMM
//   revision <text>          AT+CGMR
//   imei <digits>            AT+CGSN
//   imsi <digits>            AT+CIMI
//   operateur <text>         AT+COPS?
//   signal <rssi>,<ber>      AT+CSQ; default 20,99
//   batterie <bcs>,<bcl>     AT+CBC; default 0,80
//
// Spontaneous (unsolicited) lines, sent as CR LF <text> CR LF:
//   spontane <ms> <text>     once, <ms> after the modem is plugged in
//   periodique <ms> <text>   every <ms> while it is plugged in
//
// Rules. A request line opens a rule; the step lines after it, up to the next request
// line, say what the modem sends. The first rule that matches a request serves it; a
// request that no rule matches gets the modem's built-in answer.
//   sur <request>            the request exactly as the modem receives it, without its CR
//                            (AT+CUSD=1,"*710#",15); a message text typed after the "> "
//                            prompt is the request <text>\x1A
//   motif <regex>            a regular expression matching the whole request
//   une-fois                 the rule serves one request, then is used up
//
// Steps of a rule:
//   repondre <text>          a line: CR LF <text> CR LF (OK, +CSQ: 12,0, ...)
//   brut <text>              bytes as written, no CR LF added
//   cusd <n> [<dcs> <text>]  CR LF +CUSD: <n>,"<body>",<dcs> CR LF, the body being <text>
//                            in the form of <dcs>: 15 as written, 15/7 GSM 7-bit septets
//                            packed in hex, 68 two hex digits a character, 72 four hex
//                            digits a character (UCS2), "-" as written with no ",<dcs>";
//                            "cusd 2" alone gives +CUSD: 2
//   erreur <n>               +CME ERROR: <n> (ERROR under AT+CMEE=0)
//   invite                   the "> " prompt: the modem then reads a message text up to
//                            Ctrl-Z (sent) or Esc (cancelled)
//   pause <ms>               what came before goes out; the rest follows <ms> later
//   coupure                  what came before goes out in a write of its own; the rest
//                            follows 20 ms later
//
// Consecutive steps go out in one write, up to a pause or a cut. Escapes in texts: \r,
// \n, \t, \\, \xHH (byte or character HH), \uHHHH (a character) and \| (a cut at that
// very place, inside a +CUSD body too except in the 15/7 form). Texts go out in
// Windows-1252, as the modems write them.
//
// Example:
//   signal 18,0
//   sur AT+CUSD=1,"*710#",15
//   repondre OK
//   pause 300
//   cusd 0 15 VOTRE SOLDE EST 500 DA
//   sur AT+CUSD=1,"*720#",15
//   repondre OK
//   cusd 1 72 1:Flexy\n\|2:Forfaits

#include "tools/modemsim/Scenario_Modem.h"

#include "tools/modemsim/Codage_Sim.h"

#include <QFile>
#include <QStringList>

namespace {

constexpr char16_t Marque_Coupure = 0xFFFF;
constexpr int Duree_Coupure_Ms = 20;

struct Echec_Lecture {
    QString Message;
};

// Text with its escapes resolved; a cut stays as Marque_Coupure.
QString Deschapper(const QString &Texte)
{
    QString R;
    for (qsizetype I = 0; I < Texte.size(); ++I) {
        const QChar C = Texte[I];
        if (C != u'\\' || I + 1 >= Texte.size()) {
            R += C;
            continue;
        }
        const QChar S = Texte[++I];
        auto Hexa = [&](int Chiffres) {
            bool Ok = false;
            const uint V = Texte.mid(I + 1, Chiffres).toUInt(&Ok, 16);
            if (!Ok || Texte.mid(I + 1, Chiffres).size() != Chiffres)
                throw Echec_Lecture{QStringLiteral("échappement \\%1 incomplet").arg(S)};
            I += Chiffres;
            R += QChar(char16_t(V));
        };
        switch (S.unicode()) {
        case u'r': R += u'\r'; break;
        case u'n': R += u'\n'; break;
        case u't': R += u'\t'; break;
        case u'\\': R += u'\\'; break;
        case u'|': R += QChar(Marque_Coupure); break;
        case u'x': Hexa(2); break;
        case u'u': Hexa(4); break;
        default: throw Echec_Lecture{QStringLiteral("échappement inconnu \\%1").arg(S)};
        }
    }
    return R;
}

// Bytes of the text, cut where it says, as steps.
void Ajouter_Octets(QList<Etape_Scenario> &Etapes, const QString &Texte)
{
    const QStringList Morceaux = Texte.split(QChar(Marque_Coupure));
    for (qsizetype I = 0; I < Morceaux.size(); ++I) {
        if (I > 0)
            Etapes << Etape_Scenario{Etape_Scenario::Genre::Pause, {}, Duree_Coupure_Ms, 0};
        if (!Morceaux[I].isEmpty())
            Etapes << Etape_Scenario{Etape_Scenario::Genre::Octets, Modemsim::Octets_Windows_1252(Morceaux[I]), 0, 0};
    }
}

int Entier(const QString &Texte, const QString &Quoi)
{
    bool Ok = false;
    const int V = Texte.trimmed().toInt(&Ok);
    if (!Ok || V < 0)
        throw Echec_Lecture{QStringLiteral("%1 attendu au lieu de « %2 »").arg(Quoi, Texte)};
    return V;
}

std::pair<int, int> Couple(const QString &Texte, const QString &Quoi)
{
    const QStringList P = Texte.split(u',');
    if (P.size() != 2)
        throw Echec_Lecture{QStringLiteral("%1 attendu sous la forme a,b").arg(Quoi)};
    return {Entier(P[0], Quoi), Entier(P[1], Quoi)};
}

// "<ms> <text>"
std::pair<int, QString> Delai_Et_Texte(const QString &Argument)
{
    const qsizetype Blanc = Argument.indexOf(u' ');
    if (Blanc < 0)
        throw Echec_Lecture{QStringLiteral("délai et texte attendus")};
    return {Entier(Argument.left(Blanc), QStringLiteral("délai en ms")), Deschapper(Argument.mid(Blanc + 1))};
}

QList<Etape_Scenario> Etapes_CUSD(const QString &Argument)
{
    const QStringList Mots = Argument.split(u' ');
    const int Statut = Entier(Mots.value(0), QStringLiteral("statut +CUSD"));
    QList<Etape_Scenario> Etapes;
    if (Mots.size() == 1) {
        Ajouter_Octets(Etapes, QStringLiteral("\r\n+CUSD: %1\r\n").arg(Statut));
        return Etapes;
    }
    const QString Dcs = Mots[1];
    const QString Texte = Deschapper(Mots.mid(2).join(u' '));
    QString Corps;
    if (Dcs == u"15/7") {
        Corps = Modemsim::Septets_Hexa(QString(Texte).remove(QChar(Marque_Coupure)));
    } else {
        const QStringList Morceaux = Texte.split(QChar(Marque_Coupure));
        QStringList Codes;
        for (const QString &M : Morceaux) {
            if (Dcs == u"68")
                Codes << Modemsim::Hexa_Octets(M);
            else if (Dcs == u"72")
                Codes << Modemsim::Hexa_UCS2(M);
            else if (Dcs == u"15" || Dcs == u"-")
                Codes << M;
            else
                throw Echec_Lecture{QStringLiteral("codage %1 inconnu (15, 15/7, 68, 72 ou -)").arg(Dcs)};
        }
        Corps = Codes.join(QChar(Marque_Coupure));
    }
    const QString Fin = Dcs == u"-" ? QString() : u',' + Dcs.left(2);
    Ajouter_Octets(Etapes, QStringLiteral("\r\n+CUSD: %1,\"%2\"%3\r\n").arg(Statut).arg(Corps, Fin));
    return Etapes;
}

void Lire_Ligne(const QString &Ligne, Scenario_Modem &S, Regle_Scenario *&Regle, int Numero)
{
    const qsizetype Blanc = Ligne.indexOf(u' ');
    const QString Mot = Blanc < 0 ? Ligne : Ligne.left(Blanc);
    const QString Argument = Blanc < 0 ? QString() : Ligne.mid(Blanc + 1);
    auto Etapes = [&]() -> QList<Etape_Scenario> & {
        if (!Regle)
            throw Echec_Lecture{QStringLiteral("« %1 » hors d'une règle (sur ou motif avant)").arg(Mot)};
        return Regle->Etapes;
    };
    auto Exiger = [&]() {
        if (Argument.isEmpty())
            throw Echec_Lecture{QStringLiteral("« %1 » sans argument").arg(Mot)};
    };

    if (Mot == u"echo") {
        S.Echo = Entier(Argument, QStringLiteral("0 ou 1")) != 0;
    } else if (Mot == u"cmee") {
        S.Mode_Erreurs = Entier(Argument, QStringLiteral("0, 1 ou 2"));
        if (S.Mode_Erreurs > 2)
            throw Echec_Lecture{QStringLiteral("cmee vaut 0, 1 ou 2")};
    } else if (Mot == u"fabricant") {
        Exiger(), S.Fabricant = Deschapper(Argument);
    } else if (Mot == u"modele") {
        Exiger(), S.Modele = Deschapper(Argument);
    } else if (Mot == u"revision") {
        Exiger(), S.Revision = Deschapper(Argument);
    } else if (Mot == u"imei") {
        Exiger(), S.Imei = Argument;
    } else if (Mot == u"imsi") {
        Exiger(), S.Imsi = Argument;
    } else if (Mot == u"operateur") {
        Exiger(), S.Operateur = Deschapper(Argument);
    } else if (Mot == u"signal") {
        std::tie(S.Signal, S.Qualite) = Couple(Argument, QStringLiteral("signal"));
    } else if (Mot == u"batterie") {
        std::tie(S.Etat_Batterie, S.Niveau_Batterie) = Couple(Argument, QStringLiteral("batterie"));
    } else if (Mot == u"spontane" || Mot == u"periodique") {
        const auto [Delai, Texte] = Delai_Et_Texte(Argument);
        if (Mot == u"periodique" && Delai == 0)
            throw Echec_Lecture{QStringLiteral("période nulle")};
        Ligne_Spontanee L;
        (Mot == u"spontane" ? L.Delai_Ms : L.Periode_Ms) = Delai;
        L.Octets = Modemsim::Octets_Windows_1252(QStringLiteral("\r\n") + QString(Texte).remove(QChar(Marque_Coupure)) + QStringLiteral("\r\n"));
        S.Spontanees << L;
    } else if (Mot == u"sur" || Mot == u"motif") {
        Exiger();
        Regle_Scenario R;
        R.Ligne = Numero;
        if (Mot == u"sur") {
            R.Requete = Deschapper(Argument);
        } else {
            R.Motif.setPattern(QRegularExpression::anchoredPattern(Argument));
            if (!R.Motif.isValid())
                throw Echec_Lecture{QStringLiteral("motif invalide : %1").arg(R.Motif.errorString())};
        }
        S.Regles << R;
        Regle = &S.Regles.last();
    } else if (Mot == u"une-fois") {
        Etapes();
        Regle->Une_Fois = true;
    } else if (Mot == u"repondre") {
        Ajouter_Octets(Etapes(), QStringLiteral("\r\n") + Deschapper(Argument) + QStringLiteral("\r\n"));
    } else if (Mot == u"brut") {
        Exiger();
        Ajouter_Octets(Etapes(), Deschapper(Argument));
    } else if (Mot == u"cusd") {
        Exiger();
        Etapes() << Etapes_CUSD(Argument);
    } else if (Mot == u"erreur") {
        Etapes() << Etape_Scenario{Etape_Scenario::Genre::Erreur_CME, {}, 0, Entier(Argument, QStringLiteral("numéro d'erreur"))};
    } else if (Mot == u"invite") {
        Etapes() << Etape_Scenario{Etape_Scenario::Genre::Invite, {}, 0, 0};
    } else if (Mot == u"pause") {
        Etapes() << Etape_Scenario{Etape_Scenario::Genre::Pause, {}, Entier(Argument, QStringLiteral("durée en ms")), 0};
    } else if (Mot == u"coupure") {
        Etapes() << Etape_Scenario{Etape_Scenario::Genre::Pause, {}, Duree_Coupure_Ms, 0};
    } else {
        throw Echec_Lecture{QStringLiteral("mot inconnu « %1 »").arg(Mot)};
    }
}

} // namespace

bool Regle_Scenario::Correspond(const QString &R) const
{
    if (!Motif.pattern().isEmpty())
        return Motif.match(R).hasMatch();
    return R == Requete;
}

bool Lire_Scenario(const QString &Texte, Scenario_Modem &Scenario, QString *Erreur)
{
    Scenario_Modem S;
    Regle_Scenario *Regle = nullptr;
    const QStringList Lignes = Texte.split(u'\n');
    for (qsizetype I = 0; I < Lignes.size(); ++I) {
        QString Ligne = Lignes[I];
        if (Ligne.endsWith(u'\r'))
            Ligne.chop(1);
        // Trailing blanks cannot be seen in a file: "\x20" writes one that counts.
        while (Ligne.endsWith(u' ') || Ligne.endsWith(u'\t'))
            Ligne.chop(1);
        const QString Nu = Ligne.trimmed();
        if (Nu.isEmpty() || Nu.startsWith(u'#'))
            continue;
        try {
            Lire_Ligne(Nu, S, Regle, int(I + 1));
        } catch (const Echec_Lecture &E) {
            if (Erreur)
                *Erreur = QStringLiteral("ligne %1 : %2").arg(I + 1).arg(E.Message);
            return false;
        }
    }
    Scenario = S;
    return true;
}

bool Charger_Scenario(const QString &Fichier, Scenario_Modem &Scenario, QString *Erreur)
{
    QFile F(Fichier);
    if (!F.open(QIODevice::ReadOnly)) {
        if (Erreur)
            *Erreur = QStringLiteral("%1 : %2").arg(Fichier, F.errorString());
        return false;
    }
    const bool Ok = Lire_Scenario(QString::fromUtf8(F.readAll()), Scenario, Erreur);
    if (!Ok && Erreur)
        *Erreur = Fichier + QStringLiteral(", ") + *Erreur;
    return Ok;
}
