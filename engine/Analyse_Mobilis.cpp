#include "engine/Analyse_Mobilis.h"

#include "common/Fontions_Procedures_Unit.h"
#include "common/Texte_Ascii.h"
#include "engine/Analyse_Djezzy.h"
#include "engine/Constantes_Lignes.h"

#include <QRegularExpression>

#include <algorithm>
#include <cstdlib>

const QString Choix_Reception_SMS_Mobilis = QStringLiteral("RECEPTION DE CRÉDIT");

namespace {
bool Contient(const QString &Texte, const char *Mot) { return Texte.contains(QLatin1String(Mot)); }

bool Est_Chiffre(QChar C) { return C >= u'0' && C <= u'9'; }

// "VOTRE DEMANDE EST PRISE EN CHARGE, UN SMS VOUS SERA ENVOYE"
bool Annonce_SMS(const QString &T)
{
    return Contient(T, "VOTRE DEMANDE EST PRISE EN CHARGE") && Contient(T, "UN SMS VOUS SERA ENVOY");
}

// The option written before the first of Mots that the menu numbers ("1:CONFIRMER",
// "1 POUR CONFIRMER"); nothing when none is numbered.
std::optional<QString> Option(const QString &Texte, std::initializer_list<const char *> Mots)
{
    for (const char *Mot : Mots)
        if (auto O = Lire_Option_Menu(QLatin1String(Mot), Texte))
            return O;
    return std::nullopt;
}

// The body of a USSD reply as the parsers read it.
QString Texte_USSD(const Reponse_Modem &R) { return R.Corps.isEmpty() ? R.Texte : R.Corps; }

// "AT+CGMI\r\r\nNOKIA\r\n\r\nOK": the echo of the question may lead the text.
bool Nomme_Nokia(const QString &Texte)
{
    return Texte.contains(QLatin1String("NOKIA")) && Texte.indexOf(QLatin1String("AT+CGMI")) <= 0;
}

bool Est_Resultat(const QString &Ligne)
{
    return Ligne == QLatin1String("OK") || Ligne == QLatin1String("ERROR") || Ligne.startsWith(QLatin1String("+CME ERROR"))
           || Ligne.startsWith(QLatin1String("+CMS ERROR"));
}

// True when Texte ends with the final OK of the maker question's answer, line end included,
// and names a maker on a line between that OK and what came before the answer (the echo of
// the question, the result of an earlier command). Lines a modem sends of its own accord
// ("+CREG: 1", "^RSSI:18") name none; "+CGMI: HUAWEI" does. After the echo of another
// command, the text answers that command.
bool Reponse_Constructeur_Entiere(const QString &Texte)
{
    if (!Texte.endsWith(u'\r') && !Texte.endsWith(u'\n'))
        return false;
    QStringList Lignes = QString(Texte).replace(u'\r', u'\n').split(u'\n', Qt::SkipEmptyParts);
    for (QString &L : Lignes)
        L = L.trimmed();
    Lignes.removeAll(QString());
    if (Lignes.isEmpty() || Lignes.last() != QLatin1String("OK"))
        return false;
    Lignes.removeLast();
    bool Nomme = false;
    bool Autre_Echo = false;
    for (const QString &L : std::as_const(Lignes)) {
        if (L.startsWith(QLatin1String("AT"))) {
            Autre_Echo = L != QLatin1String("AT+CGMI");
            Nomme = false;
        } else if (Est_Resultat(L)) {
            Autre_Echo = false;
            Nomme = false;
        } else if (L.startsWith(QLatin1String("+CGMI:")) || L.startsWith(QLatin1String("+GMI:"))
                   || !(L.startsWith(u'+') || L.startsWith(u'^'))) {
            Nomme = true;
        }
    }
    return Nomme && !Autre_Echo;
}
} // namespace

// ----- Model detection -----------------------------------------------------------------------------

Decision_Modele_Mobilis Analyser_Morceau_Modele_Mobilis(int Etat_Ligne, const QString &Morceau, const QString &Lu_Avant)
{
    using S = Suite_Modele_Mobilis;
    if (Etat_Ligne == Etat_Constructeur) {
        const QString Reponse = Lu_Avant + Morceau;
        if (Nomme_Nokia(Morceau) || Nomme_Nokia(Reponse))
            return {S::Demander_IMEI, QString()};
        // A phone of another maker gives no other answer: waiting on would only hold the line.
        if (!Reponse.contains(QLatin1String("NOKIA")) && Reponse_Constructeur_Entiere(Reponse))
            return {S::Autre_Constructeur, QString()};
        return {};
    }
    if (Etat_Ligne == Etat_IMEI) {
        // "\r\n351234567890123\r\n\r\nOK": digits at the 10th and 13th places. A phone that
        // echoes sends "AT+CGSN" and blank lines first, often in the same read: read without
        // them, or such a phone would never be taken into use. The LF that ends the echo of the
        // maker question may come after the IMEI question went out, read in front of its echo.
        QString Reponse = Morceau;
        const qsizetype Echo = Reponse.indexOf(QLatin1String("AT+CGSN"));
        const auto Fin_Ligne = [](QChar C) { return C == u'\r' || C == u'\n'; };
        if (Echo > 0 && std::all_of(Reponse.cbegin(), Reponse.cbegin() + Echo, Fin_Ligne))
            Reponse.remove(0, Echo);
        if (Reponse.startsWith(QLatin1String("AT+CGSN"))) {
            qsizetype I = 7;
            while (I < Reponse.size() && Fin_Ligne(Reponse.at(I)))
                ++I;
            Reponse = QStringLiteral("\r\n") + Reponse.mid(I);
        }
        if (Reponse.size() < 13 || !Est_Chiffre(Reponse.at(9)) || !Est_Chiffre(Reponse.at(12)))
            return {};
        QString IMEI;
        for (QChar C : Reponse)
            if (Est_Chiffre(C))
                IMEI += C;
        return {S::IMEI_Lu, IMEI};
    }
    return {};
}

// ----- Transfer and bill replies -------------------------------------------------------------------

Decision_Transfert_Mobilis Analyser_Reponse_Transfert_Mobilis(const Reponse_Modem &R, int Mode_ID, bool Annulation)
{
    using S = Suite_Transfert_Mobilis;
    // The modem's OK, the SMS prompt, a leftover line: nothing of the outcome.
    if (R.Sans_Issue())
        return {};
    if (R.Est_Information(QLatin1StringView("+CMGS")) && Mode_ID == Mode_Activation_Mobilis)
        return {S::Activation_Envoyee, QString(), R.Texte};

    if (R.Nature == Nature_Reponse::USSD) {
        const QString T = Texte_USSD(R);
        // "1:CONFIRMER 2:ANNULER", "1 POUR CONFIRMER 2 POUR ANNULER", "1:OK 2:ANNULER"
        const bool Menu_Confirmer = Contient(T, "CONFIRMER") && Contient(T, Annulation ? "ANNULER" : "ANNUL");
        const bool Menu_OK = Contient(T, "OK") && Contient(T, "ANNUL");
        if (Menu_Confirmer || Menu_OK) {
            // Cancelled by the clerk: whichever menu, only its cancel option goes.
            const auto O = Annulation       ? Option(T, {"POUR ANNULER", "ANNULER"})
                           : Menu_Confirmer ? Option(T, {"CONFIRMER", "POUR CONFIRMER"})
                                            : Option(T, {"OK"});
            // A menu is never answered with an option it does not list.
            if (!O)
                return {S::Doute, QString(), T};
            return {S::Repondre_Menu, *O, QString()};
        }
        // Cancelled or not, the operator took a request: what it did comes by SMS, and the
        // row waits for it (never a success without the operator's word).
        if (Annonce_SMS(T))
            return {S::Attente_SMS, QString(), T};
    }

    // The modes whose request is a transfer of the line; an activation or a wholesale transfer
    // that reads nothing here is ended by the reply wait.
    static const int Modes[] = {Mode_Transfert, Mode_Facture, Mode_Transfert_Mobilis, Mode_International, Mode_Offre};
    static const int Modes_Annulation[] = {Mode_Transfert, Mode_Facture, Mode_Transfert_Mobilis, Mode_International,
                                           10 /* as the cancel parser has always listed it */, Mode_Transfert_Gros};
    const auto Dans = [Mode_ID](const auto &Liste) { return std::find(std::begin(Liste), std::end(Liste), Mode_ID) != std::end(Liste); };
    if (Annulation ? Dans(Modes_Annulation) : Dans(Modes))
        return {S::Doute, QString(), R.Nature == Nature_Reponse::USSD ? Texte_USSD(R) : R.Texte};
    return {};
}

// ----- Balance chain replies ------------------------------------------------------------------------

Genre_Consultation_Mobilis Analyser_Reponse_Consultation_Mobilis(const Reponse_Modem &R, int Compteur_Consultation,
                                                                 int Codage_Ligne)
{
    using G = Genre_Consultation_Mobilis;
    const auto Nouvel_Essai = [&] { return Compteur_Consultation < Limite_Consultations ? G::Redemander : G::Abandonner; };

    if (R.Nature == Nature_Reponse::USSD) {
        const QString T = Texte_USSD(R);
        if (Annonce_SMS(T))
            return G::Attente_SMS_Solde;
        // "NOMBRE DE TENTATIVES ATTEINT", "VEUILLEZ RESSAYER", "TRY AGAIN", "WRONG NUMBER"
        for (const char *Mot : {"TENTATIVE", "RESSAYER", "NUMBER", "AGAIN"})
            if (Contient(T, Mot))
                return Nouvel_Essai();
        return G::Inattendue;
    }
    // "+CME ERROR: 100": the phone wants packed septets. Once it has them, the same answer is
    // an error like any other, or the line would ask again without end.
    if (R.Nature == Nature_Reponse::Erreur_CME && R.Code_Erreur == 100 && Codage_Ligne != Codage_Septets)
        return G::Codage_Septets;
    if (R.Est_Erreur())
        return Nouvel_Essai();
    if (R.Nature == Nature_Reponse::Information && R.Valeur.contains(u',')) {
        if (R.Prefixe == QLatin1String("+CSQ"))
            return G::Signal;
        if (R.Prefixe == QLatin1String("+CBC"))
            return G::Batterie;
    }
    if (R.Sans_Issue())
        return G::Ignorer;
    return G::Inattendue;
}

// ----- SMS from Mobilis --------------------------------------------------------------------------------

Lecture_SMS_Mobilis Lire_SMS_Mobilis(const QString &T)
{
    Lecture_SMS_Mobilis L;
    static const char *const Comptes[] = {"POSTE EST", "ASSILOU EST", "DATA EST", "GTS EST", "MOBILIS EST"};

    bool Tous = Contient(T, "VOTRE BALANCE");
    for (const char *C : Comptes)
        Tous = Tous && Contient(T, C);
    if (Tous) {
        L.Genre = Genre_SMS_Mobilis::Solde;
        for (int I = 0; I < 5; ++I)
            L.Soldes[I] = Extraire_Montant_Apres(T, QLatin1String(Comptes[I]));
        return L;
    }

    if (Contient(T, "VOUS AVEZ RECHARG") && Contient(T, "VERS LE") && Contient(T, "TRANSACTION")) {
        L.Genre = Genre_SMS_Mobilis::Confirmation;
        L.Montant = Extraire_Montant_Apres(T, QStringLiteral("MONTANT DE"));
        // "VERS LE 661234567" names the subscriber without its 0; a number written whole
        // (or from 213, which the reader turns into 0) keeps its own.
        const QString Chiffres = Extraire_Numero_Apres(T, QStringLiteral("VERS LE"));
        L.Numero = Chiffres.startsWith(u'0') ? Chiffres : u'0' + Chiffres;
        return L;
    }

    bool Compte = false;
    for (const char *C : {"POSTE", "ASSILOU", "DATA", "GTS", "MOBILIS"})
        Compte = Compte || Contient(T, C);
    if (Contient(T, "VOUS AVEZ RE") && Contient(T, "VOTRE") && Compte && Contient(T, "TRANSACTION")) {
        L.Genre = Genre_SMS_Mobilis::Credit_Recu;
        L.Montant = Extraire_Montant_Apres(T, QStringLiteral("VOUS AVEZ RE"));
        // "... DU DISTRIBUTEUR. TRANSACTION 20261214091540123456": the digits after "DU" are
        // then the transaction's, and the sender is not known.
        L.Numero = Extraire_Numero_Apres(T, QStringLiteral("DU"));
        if (L.Numero.size() > Chiffres_Numero_Max)
            L.Numero.clear();
        return L;
    }

    // Only a text that says an operation failed fails one: the operator also sends
    // promotions and notices, which may come while a transfer that went through waits.
    if (Annonce_Un_Echec(T)) {
        L.Genre = Genre_SMS_Mobilis::Echec;
        L.Numero = Numero_Cite(T);
    }
    return L;
}

bool Annonce_Un_Echec(const QString &Texte)
{
    // Each stem stands for the forms an operator writes: "ECHEC", "ECHOUE", "ECHOUEE",
    // "ANNULE", "ANNULEE", "REFUSE"... "ANNULER" alone is an instruction ("POUR ANNULER").
    static const QRegularExpression Echec(QStringLiteral(
        "\\b(ECHECS?|ECHOU[A-Z]*|ANNULEE?S?|INSUFFISAN[A-Z]*|REFUS|REFUSEE?S?|REJETEE?S?|IMPOSSIBLE|ERRONEE?S?|"
        "INVALIDES?|NON EFFECTUEE?S?)\\b|N['\u2019]?A PAS (PU|ETE)"));
    // Accents set aside: the phone's export keeps some and drops others.
    QString Plat = Texte.normalized(QString::NormalizationForm_D);
    Plat.removeIf([](QChar C) { return C.category() == QChar::Mark_NonSpacing; });
    return Echec.match(Majuscules_Ascii(Plat)).hasMatch();
}

QString Numero_Cite(const QString &Texte)
{
    // Mobilis writes its subscribers without the 0 ("VERS LE 661000001"), whole, or from 213.
    static const QRegularExpression Numero(QStringLiteral("(?<![0-9])(?:213|0)?([5-7][0-9]{8})(?![0-9])"));
    const QRegularExpressionMatch M = Numero.match(Texte);
    return M.hasMatch() ? u'0' + M.captured(1) : QString();
}

int Total_Soldes(const Soldes_Distributeur &Soldes)
{
    int Total = 0;
    for (int S : Soldes)
        Total += S;
    return Total;
}

Soldes_Distributeur Debiter_Distributeur(Soldes_Distributeur Soldes, const QString &Code_Distributeur, int Montant)
{
    static const char *const Codes[] = {"01", "02", "03", "04", "05"};
    for (int I = 0; I < 5; ++I)
        if (Code_Distributeur == QLatin1String(Codes[I]))
            Soldes[I] -= Montant;
    return Soldes;
}

int Chercher_Confirmation_Mobilis(const QList<Attente_SMS_Transfert> &Attentes, const QString &Numero, int Montant)
{
    // A clerk's retry of a transfer in doubt waits beside it: its confirmation is the retry's
    // before it is the doubtful one's.
    int En_Doute = -1;
    for (int I = 0; I < Attentes.size(); ++I) {
        if (Attentes[I].Numero != Numero || Attentes[I].Montant != Montant)
            continue;
        if (!Attentes[I].En_Doute)
            return I;
        if (En_Doute < 0)
            En_Doute = I;
    }
    return En_Doute;
}

namespace {
// Whole seconds between the entry's moment and Date, either way; nothing when either is not
// known.
std::optional<qint64> Ecart_Secondes(const Attente_SMS_Transfert &A, const QDateTime &Date)
{
    if (!A.Moment.isValid() || !Date.isValid())
        return std::nullopt;
    return std::llabs(A.Moment.msecsTo(Date) / 1000);
}
} // namespace

int Chercher_Echec_Mobilis(const QList<Attente_SMS_Transfert> &Attentes, const QDateTime &Date_SMS, const QString &Numero)
{
    int Choisi = -1;
    qint64 Ecart_Choisi = Ecart_Max_Echec;
    for (int I = 0; I < Attentes.size(); ++I) {
        if (!Numero.isEmpty() && Attentes[I].Numero != Numero)
            continue;
        const std::optional<qint64> Ecart = Ecart_Secondes(Attentes[I], Date_SMS);
        if (!Ecart)
            continue;
        if (*Ecart < Ecart_Choisi) {
            Choisi = I;
            Ecart_Choisi = *Ecart;
        }
    }
    return Choisi;
}

Decision_Avis_Mobilis Decider_Avis_Echec_Mobilis(const QList<Attente_SMS_Transfert> &Attentes, const QDateTime &Date_SMS,
                                                 const QString &Numero)
{
    Decision_Avis_Mobilis D;
    if (!Numero.isEmpty()) {
        D.Echoue = Chercher_Echec_Mobilis(Attentes, Date_SMS, Numero);
        return D;
    }
    QList<int> Proches;
    for (int I = 0; I < Attentes.size(); ++I) {
        const std::optional<qint64> Ecart = Ecart_Secondes(Attentes[I], Date_SMS);
        if (Ecart && *Ecart < Ecart_Max_Echec)
            Proches << I;
    }
    if (Proches.size() == 1)
        D.Echoue = Proches.first();
    else
        D.A_Verifier = Proches;
    return D;
}

std::optional<int> Mesurer_Latence_Mobilis(bool Solde_Annonce, const QDateTime &Heure_Demande, const QDateTime &Date_SMS)
{
    if (!Solde_Annonce || !Heure_Demande.isValid() || !Date_SMS.isValid())
        return std::nullopt;
    const qint64 Ecart = Heure_Demande.msecsTo(Date_SMS) / 1000;
    if (std::llabs(Ecart) >= Latence_Max_Mobilis)
        return std::nullopt;
    return int(Ecart);
}
