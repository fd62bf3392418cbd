/*
 * Simulates an AT-command modem on a pseudo-terminal. Brancher opens the pair, links the slave
 * under a stable name and optionally as COM<n>, and arms the read and write notifiers and the
 * scenario's timers for spontaneous lines. Bytes read from the master pass through Traiter_Octet,
 * which echoes them, applies editing and splits them into command lines or, after a "> " prompt,
 * into message texts that end at Ctrl-Z or Esc. A command goes first to the optional responder,
 * then to the first unused matching scenario rule, and otherwise to the built-in answers. Answers
 * are step lists played by Lancer and Poursuivre, which can pause on timers and are dropped once
 * the generation changes at unplugging. Each output byte goes through Sortir into a buffer that is
 * drained without blocking.
 */
#include "tools/modemsim/Simulateur_Modem.h"

#include "tools/modemsim/Codage_Sim.h"

#include <QDir>
#include <QFile>
#include <QSocketNotifier>
#include <QTimer>
#include <cerrno>
#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace {

// Delay between the OK of an AT+CUSD that carries a code and the "+CUSD: 4" refusal that follows
// it.
constexpr int Delai_Reponse_Ussd_Ms = 100;
constexpr char Ctrl_Z = 26;
constexpr char Echap = 27;

// Final result of a built-in answer: plain OK, plain ERROR, a numbered error rendered by
// Texte_Erreur, or the "> " prompt that opens message entry.
enum class Issue { Ok, Erreur, Erreur_CME, Invite };

// Verbose texts of AT+CMEE=2 for the errors a scenario is likely to use.
struct Texte_CME {
    int Numero;
    const char *Texte;
};
// Only these numbers get a text in mode 2; any other number falls back to its numeric form in
// Texte_Erreur.
constexpr Texte_CME Textes_CME[] = {
    {3, "operation not allowed"}, {4, "operation not supported"}, {10, "SIM not inserted"},
    {30, "no network service"},   {100, "unknown"},
};

// Position of the first Separateur outside double quotes, or the size.
qsizetype Hors_Guillemets(const QString &Texte, QChar Separateur)
{
    // Each quote toggles the state, so an unbalanced quote hides every later separator; e.g. in
    // "a,b",c with ',' the result is 5.
    bool Dedans = false;
    for (qsizetype I = 0; I < Texte.size(); ++I) {
        if (Texte[I] == u'"')
            Dedans = !Dedans;
        else if (Texte[I] == Separateur && !Dedans)
            return I;
    }
    return Texte.size();
}

// Splits on commas outside quotes and trims each part, keeping the quotes. "1,"a,b", 3" gives 1,
// "a,b" and 3; an empty text gives one empty argument, and a trailing comma adds an empty last
// one.
QStringList Arguments(QString Texte)
{
    QStringList A;
    while (true) {
        const qsizetype Fin = Hors_Guillemets(Texte, u',');
        A << Texte.left(Fin).trimmed();
        if (Fin >= Texte.size())
            return A;
        Texte = Texte.mid(Fin + 1);
    }
}

// Strips a single pair of surrounding quotes only when both ends have one; a lone quote character
// is returned unchanged.
QString Sans_Guillemets(QString Texte)
{
    if (Texte.size() >= 2 && Texte.startsWith(u'"') && Texte.endsWith(u'"'))
        return Texte.mid(1, Texte.size() - 2);
    return Texte;
}

// Sets close-on-exec so that processes started by the owner do not inherit the terminal's
// descriptors.
void Sans_Heritage(int Fd) { fcntl(Fd, F_SETFD, fcntl(Fd, F_GETFD) | FD_CLOEXEC); }

} // namespace

// One run of a step list: Suivante is the next step to play, and Generation is the plugging it
// belongs to, checked against FGeneration each time the run resumes.
struct Simulateur_Modem::Deroulement {
    QList<Etape_Scenario> Etapes;
    qsizetype Suivante = 0;
    quint64 Generation = 0;
};

// The temporary folder holds the stable "modem" link; QTemporaryDir fills in the XXXXXX part of
// the template.
Simulateur_Modem::Simulateur_Modem(const Scenario_Modem &Scenario, QObject *Parent)
    : QObject(Parent), FDossier_Peripherique(QDir::tempPath() + QStringLiteral("/modemsim-XXXXXX"))
{
    Definir_Scenario(Scenario);
}

Simulateur_Modem::~Simulateur_Modem() { Fermer_Terminal(); }

void Simulateur_Modem::Definir_Scenario(const Scenario_Modem &Scenario)
{
    FScenario = Scenario;
    // One flag per rule, parallel to Regles by index, so a new scenario resets every flag.
    FRegles_Usees = QList<bool>(FScenario.Regles.size(), false);
    Mettre_Sous_Tension();
}

void Simulateur_Modem::Mettre_Sous_Tension()
{
    // Echo and error mode come from the scenario, while SMS format, USSD presentation and
    // character set return to fixed defaults; a half-typed line and any message entry are dropped.
    FEcho = FScenario.Echo;
    FMode_Erreurs = FScenario.Mode_Erreurs;
    FFormat_Sms = 0;
    FPresentation_Ussd = 0;
    FJeu_Caracteres = QStringLiteral("GSM");
    FLigne.clear();
    FSaisie_Message = false;
}

QString Simulateur_Modem::Dossier_Ports() const
{
    // An explicit folder wins; otherwise the environment is read on each call, so a change to it
    // applies at the next plugging.
    if (!FDossier_Ports.isEmpty())
        return FDossier_Ports;
    const QString Env = qEnvironmentVariable("TELVANE_PORTS_DIR");
    return Env.isEmpty() ? QDir::current().filePath(QStringLiteral("ports")) : Env;
}

QString Simulateur_Modem::Peripherique() const { return FDossier_Peripherique.filePath(QStringLiteral("modem")); }

bool Simulateur_Modem::Lier(const QString &Cible)
{
    const QDir Dossier(Dossier_Ports());
    if (!QDir().mkpath(Dossier.path())) {
        FMessage_Erreur = QStringLiteral("Dossier des ports impossible à créer : %1").arg(Dossier.path());
        return false;
    }
    // The COM link points to the stable "modem" name, not to /dev/pts/<n>, so it still leads to
    // the modem after a replug even if the pts number changes.
    const QString Lien = Dossier.filePath(QStringLiteral("COM%1").arg(FComNumber));
    // The old link is removed first because QFile::link does not overwrite an existing file.
    QFile::remove(Lien);
    if (!QFile::link(Cible, Lien)) {
        FMessage_Erreur = QStringLiteral("Lien %1 impossible à créer").arg(Lien);
        return false;
    }
    return true;
}

bool Simulateur_Modem::Brancher(int ComNumber)
{
    // Plugging in again while plugged is a no-op that reports success and keeps the current
    // terminal and COM number.
    if (Est_Branche())
        return true;
    FMessage_Erreur.clear();
    if (!FDossier_Peripherique.isValid()) {
        FMessage_Erreur = QStringLiteral("Dossier temporaire impossible à créer");
        return false;
    }
    int Maitre = -1, Esclave = -1;
    // On failure nothing has been opened, and the modem stays unplugged.
    if (openpty(&Maitre, &Esclave, nullptr, nullptr, nullptr) != 0) {
        FMessage_Erreur = QStringLiteral("Pseudo-terminal impossible à ouvrir : %1").arg(QString::fromLocal8Bit(strerror(errno)));
        return false;
    }
    // Raw, so that the terminal does not echo our own replies back to us before the
    // program sets it up.
    termios T{};
    tcgetattr(Esclave, &T);
    cfmakeraw(&T);
    tcsetattr(Esclave, TCSANOW, &T);
    // With a non-blocking master, Lire_Maitre and Ecrire_Maitre loop until EAGAIN and never stall
    // the event loop.
    fcntl(Maitre, F_SETFL, fcntl(Maitre, F_GETFL) | O_NONBLOCK);
    Sans_Heritage(Maitre);
    Sans_Heritage(Esclave);
    FMaitre = Maitre;
    FEsclave = Esclave;
    FTerminal = QString::fromLocal8Bit(ttyname(Esclave));

    QFile::remove(Peripherique());
    FComNumber = ComNumber;
    // If either link fails, the whole plugging is undone; Lier sets its own message, so the
    // generic text is used only when the stable link failed.
    if (!QFile::link(FTerminal, Peripherique()) || (FComNumber > 0 && !Lier(Peripherique()))) {
        if (FMessage_Erreur.isEmpty())
            FMessage_Erreur = QStringLiteral("Lien %1 impossible à créer").arg(Peripherique());
        Fermer_Terminal();
        return false;
    }

    // Power-on state; the rules used up stay used: they script the network's side.
    Mettre_Sous_Tension();
    // Bytes still queued or echoes still pending for the previous terminal are not carried over.
    FEcho_En_Attente.clear();
    FA_Ecrire.clear();

    FLecture = new QSocketNotifier(FMaitre, QSocketNotifier::Read, this);
    connect(FLecture, &QSocketNotifier::activated, this, &Simulateur_Modem::Lire_Maitre);
    FEcriture = new QSocketNotifier(FMaitre, QSocketNotifier::Write, this);
    // The write notifier stays off until a write hits EAGAIN, because a writable pty would
    // otherwise wake the loop continuously.
    FEcriture->setEnabled(false);
    connect(FEcriture, &QSocketNotifier::activated, this, &Simulateur_Modem::Ecrire_Maitre);

    // Each spontaneous line gets its own timer. Periode_Ms 0 means a single shot after Delai_Ms;
    // otherwise the timer repeats every Periode_Ms and the delay is unused. E.g. {500, 0} fires
    // once at 500 ms, and {500, 2000} fires every 2000 ms.
    for (const Ligne_Spontanee &L : std::as_const(FScenario.Spontanees)) {
        auto *Minuterie = new QTimer(this);
        Minuterie->setSingleShot(L.Periode_Ms == 0);
        Minuterie->setInterval(L.Periode_Ms == 0 ? L.Delai_Ms : L.Periode_Ms);
        const QByteArray Octets = L.Octets;
        // The bytes are captured by value, so the timer keeps its line even if the scenario is
        // later replaced.
        connect(Minuterie, &QTimer::timeout, this, [this, Octets] { Sortir(Octets); });
        Minuterie->start();
        FMinuteries << Minuterie;
    }
    return true;
}

void Simulateur_Modem::Fermer_Terminal()
{
    // Bumping the generation first makes any run waiting on a Pause return without output, even
    // after a later Brancher.
    ++FGeneration;
    // Timers and notifiers are deleted before the descriptors are closed, so no notifier is left
    // watching a closed descriptor.
    qDeleteAll(FMinuteries);
    FMinuteries.clear();
    delete FLecture;
    FLecture = nullptr;
    delete FEcriture;
    FEcriture = nullptr;
    if (FMaitre >= 0)
        ::close(FMaitre);
    if (FEsclave >= 0)
        ::close(FEsclave);
    FMaitre = FEsclave = -1;
    FA_Ecrire.clear();
    FEcho_En_Attente.clear();
    // The device is gone: the stable name goes with it, the COM link stays.
    QFile::remove(Peripherique());
}

void Simulateur_Modem::Debrancher() { Fermer_Terminal(); }

bool Simulateur_Modem::Rebrancher()
{
    Fermer_Terminal();
    return Brancher(FComNumber);
}

void Simulateur_Modem::Envoyer_Ligne(const QString &Ligne)
{
    // Encoded to Windows-1252 bytes and framed with CR LF on both sides, like an unsolicited
    // result.
    Sortir(Modemsim::Octets_Windows_1252(QStringLiteral("\r\n") + Ligne + QStringLiteral("\r\n")));
}

void Simulateur_Modem::Envoyer_Octets(const QByteArray &Octets) { Sortir(Octets); }

int Simulateur_Modem::Recevoir_Sms(const QString &Expediteur, const QString &Texte, const QDateTime &Date)
{
    // Indices start at 1 and only grow for the object's lifetime, so an index freed by AT+CMGD is
    // not handed out again.
    FMemoire.append({++FIndex_Sms, Expediteur, Texte, Date, false});
    Envoyer_Ligne(QStringLiteral("+CMTI: \"SM\",%1").arg(FIndex_Sms));
    return FIndex_Sms;
}

void Simulateur_Modem::Sortir(const QByteArray &Octets)
{
    // Output while unplugged is dropped, not buffered, and Octets_Envoyes is not emitted for it.
    if (Octets.isEmpty() || !Est_Branche())
        return;
    // Appending before the write keeps these bytes in order behind anything still waiting for the
    // write notifier.
    FA_Ecrire += Octets;
    Ecrire_Maitre();
    emit Octets_Envoyes(Octets);
}

void Simulateur_Modem::Ecrire_Maitre()
{
    while (!FA_Ecrire.isEmpty() && FMaitre >= 0) {
        const ssize_t N = ::write(FMaitre, FA_Ecrire.constData(), size_t(FA_Ecrire.size()));
        if (N > 0) {
            FA_Ecrire.remove(0, N);
            continue;
        }
        if (N < 0 && errno == EINTR)
            continue;
        // When the pty is full, the rest stays in FA_Ecrire and the write notifier calls back once
        // there is room.
        if (N < 0 && errno == EAGAIN) {
            FEcriture->setEnabled(true);
            return;
        }
        // A zero-byte write or any other error drops all pending output instead of retrying.
        FA_Ecrire.clear();
    }
    if (FEcriture)
        FEcriture->setEnabled(false);
}

void Simulateur_Modem::Lire_Maitre()
{
    char Tampon[4096];
    // Reads until the master has nothing left or fails; any N <= 0 other than EINTR ends the loop.
    while (FMaitre >= 0) {
        const ssize_t N = ::read(FMaitre, Tampon, sizeof Tampon);
        if (N < 0 && errno == EINTR)
            continue;
        if (N <= 0)
            break;
        // FMaitre is checked again for each byte because a slot of Commande_Recue may unplug the
        // modem in the middle of a chunk.
        for (ssize_t I = 0; I < N && FMaitre >= 0; ++I)
            Traiter_Octet(Tampon[I]);
        // The echo for the rest of the chunk, such as a partial line, goes out once per read
        // rather than once per byte.
        Vider_Echo();
    }
}

void Simulateur_Modem::Vider_Echo()
{
    Sortir(FEcho_En_Attente);
    FEcho_En_Attente.clear();
}

void Simulateur_Modem::Traiter_Octet(char Octet)
{
    // In message entry, Ctrl-Z sends and Esc cancels; the pending echo is flushed first, so the
    // typed text appears before the answer.
    if (FSaisie_Message) {
        if (Octet == Ctrl_Z || Octet == Echap) {
            Vider_Echo();
            const QString Texte = Modemsim::Texte_Windows_1252(FLigne);
            FLigne.clear();
            Traiter_Message(Texte, Octet == Ctrl_Z);
            return;
        }
        if (Octet == '\n')
            return;
        // CR becomes a newline in the text and is echoed as CR LF followed by a new "> " prompt;
        // LF was skipped just above.
        FLigne += Octet == '\r' ? '\n' : Octet;
        if (FEcho)
            FEcho_En_Attente += Octet == '\r' ? QByteArray("\r\n> ") : QByteArray(1, Octet);
        return;
    }
    // The CR of the command is queued before the flush, so "AT\r" is echoed in full ahead of the
    // reply.
    if (FEcho)
        FEcho_En_Attente += Octet;
    switch (Octet) {
    case '\r': {
        Vider_Echo();
        const QByteArray Ligne = FLigne;
        FLigne.clear();
        Traiter_Commande(Modemsim::Texte_Windows_1252(Ligne));
        return;
    }
    case '\n':
        return;
    // Backspace and DEL remove the last byte of the line, while the echo still carries the control
    // byte itself.
    case '\b':
    case 127:
        FLigne.chop(1);
        return;
    default:
        FLigne += Octet;
    }
}

void Simulateur_Modem::Traiter_Commande(const QString &Ligne)
{
    // A modem looks for "AT" and ignores what comes before; a line without it is noise.
    const qsizetype Debut = Ligne.indexOf(QStringLiteral("AT"), 0, Qt::CaseInsensitive);
    // A line without "AT", such as a lone CR, gets no reply, no record and no signal; "xyATE0" is
    // handled as "ATE0".
    if (Debut < 0)
        return;
    const QString Commande = Ligne.mid(Debut).trimmed();
    FCommandes << Commande;
    bool Servie = false;
    // The responder is asked first, and the rules see the command only if it returns nullopt; an
    // empty step list still counts as served and sends nothing.
    if (FRepondeur) {
        if (const std::optional<QList<Etape_Scenario>> Etapes = FRepondeur(Commande)) {
            Lancer(*Etapes);
            Servie = true;
        }
    }
    // The first unused matching rule wins, in declaration order; a rule used up stays so across
    // Rebrancher and is reset only by Definir_Scenario.
    for (qsizetype I = 0; I < FScenario.Regles.size() && !Servie; ++I) {
        const Regle_Scenario &R = FScenario.Regles[I];
        if (FRegles_Usees[I] || !R.Correspond(Commande))
            continue;
        // An assignment rather than a set to true, so a reusable rule never gets marked.
        FRegles_Usees[I] = R.Une_Fois;
        Lancer(R.Etapes);
        Servie = true;
    }
    if (!Servie)
        Lancer(Reponse_Integree_A(Commande));
    // Emitted after the reply has started, so a slot sees the answer already queued, or its part
    // before the first pause.
    emit Commande_Recue(Commande);
}

void Simulateur_Modem::Traiter_Message(const QString &Texte, bool Envoye)
{
    FSaisie_Message = false;
    // The request gets its terminator appended, so rules and the record can tell a sent message
    // from a cancelled one.
    const QString Requete = Texte + QChar(Envoye ? Ctrl_Z : Echap);
    FCommandes << Requete;
    // Cancelled texts are recorded as requests but not kept among the sent SMS.
    if (Envoye)
        FSms << Sms_Simule{FDestinataire, Texte};
    bool Servie = false;
    for (qsizetype I = 0; I < FScenario.Regles.size() && !Servie; ++I) {
        const Regle_Scenario &R = FScenario.Regles[I];
        if (FRegles_Usees[I] || !R.Correspond(Requete))
            continue;
        FRegles_Usees[I] = R.Une_Fois;
        Lancer(R.Etapes);
        Servie = true;
    }
    if (!Servie) {
        // Reference numbers count up from 1 over the modem's life; the first send answers "+CMGS:
        // 1" then OK, and a cancel answers plain OK.
        const QString Reponse = Envoye ? QStringLiteral("\r\n+CMGS: %1\r\n\r\nOK\r\n").arg(++FReference_Sms)
                                       : QStringLiteral("\r\nOK\r\n");
        Sortir(Reponse.toLatin1());
    }
    emit Commande_Recue(Requete);
}

// Mode 0 hides the number. Mode 2 uses the text from Textes_CME when the number is listed and the
// number otherwise, as in mode 1; e.g. in mode 2, 10 gives "+CME ERROR: SIM not inserted" and 50
// gives "+CME ERROR: 50".
QByteArray Simulateur_Modem::Texte_Erreur(int Numero) const
{
    if (FMode_Erreurs == 0)
        return "\r\nERROR\r\n";
    if (FMode_Erreurs == 2) {
        for (const Texte_CME &T : Textes_CME)
            if (T.Numero == Numero)
                return QByteArray("\r\n+CME ERROR: ") + T.Texte + "\r\n";
    }
    return "\r\n+CME ERROR: " + QByteArray::number(Numero) + "\r\n";
}

void Simulateur_Modem::Lancer(QList<Etape_Scenario> Etapes)
{
    // Shared ownership lets a pause's timer callback keep the run alive until it resumes.
    auto D = std::make_shared<Deroulement>();
    D->Etapes = std::move(Etapes);
    D->Generation = FGeneration;
    Poursuivre(D);
}

void Simulateur_Modem::Poursuivre(const std::shared_ptr<Deroulement> &D)
{
    // Runs started before the latest unplugging stop here without output.
    if (D->Generation != FGeneration)
        return;
    // Consecutive steps are gathered into a single Sortir call, so a reply without pauses goes out
    // as one write.
    QByteArray Ecriture;
    while (D->Suivante < D->Etapes.size()) {
        const Etape_Scenario &E = D->Etapes[D->Suivante++];
        switch (E.Type) {
        case Etape_Scenario::Genre::Octets:
            Ecriture += E.Octets;
            break;
        case Etape_Scenario::Genre::Erreur_CME:
            Ecriture += Texte_Erreur(E.Numero);
            break;
        // The prompt switches byte handling to message entry at once, before the prompt bytes are
        // written, and drops any partial line.
        case Etape_Scenario::Genre::Invite:
            Ecriture += "\r\n> ";
            FSaisie_Message = true;
            FLigne.clear();
            break;
        // Flushes what came before, then resumes the same run after Duree_Ms; [Octets "A", Pause
        // 200, Octets "B"] writes "A" now and "B" 200 ms later.
        case Etape_Scenario::Genre::Pause:
            Sortir(Ecriture);
            QTimer::singleShot(E.Duree_Ms, this, [this, D] { Poursuivre(D); });
            return;
        }
    }
    Sortir(Ecriture);
}

// What a built-in answer gathers: information lines, then its final result.
struct Simulateur_Modem::Reponse_Integree {
    // Information lines, already framed with CR LF, in the order the commands produced them.
    QByteArray Corps;
    QList<Etape_Scenario> Apres; // after the final result (a late +CUSD)
    // Only the first non-Ok result is kept, because Reponse_Integree_A stops parsing as soon as
    // Fin leaves Ok.
    Issue Fin = Issue::Ok;
    int Numero = 0;

    void Ligne(const QString &L)
    {
        Corps += Modemsim::Octets_Windows_1252(QStringLiteral("\r\n") + L + QStringLiteral("\r\n"));
    }
    // Without a number the result is plain ERROR; with one it is a CME error, whose form
    // Texte_Erreur picks from the error mode at playback time.
    void Erreur(int N = -1)
    {
        Fin = N < 0 ? Issue::Erreur : Issue::Erreur_CME;
        Numero = N;
    }
};

namespace {

// Commands whose action prints one value of the scenario (test form: OK).
struct Commande_Identite {
    const char *Nom;
    const char *Autre_Nom;
    // Pointer to the scenario member that the action form prints.
    QString Scenario_Modem::*Valeur;
};
constexpr Commande_Identite Identites[] = {
    {"+CGMI", "+GMI", &Scenario_Modem::Fabricant}, // Nokia
    {"+CGMM", "+GMM", &Scenario_Modem::Modele},    // 6300
    {"+CGMR", "+GMR", &Scenario_Modem::Revision},  // V 07.21
    {"+CGSN", "+GSN", &Scenario_Modem::Imei},      // 351234567890123
    {"+CIMI", "+CIMI", &Scenario_Modem::Imsi},     // 603021234567890
};

// Read and test forms of the network state queries gammu and others send; their set
// forms are accepted.
struct Etat_Fixe {
    const char *Nom;
    const char *Lecture; // "%1": the scenario's operator
    const char *Test;
};
// Only COPS fills %1, with the scenario's operator, in both its read and test forms. A null Test
// answers the test form with a bare OK, set forms also give OK, and action forms give ERROR.
constexpr Etat_Fixe Etats_Fixes[] = {
    {"+CPIN", "+CPIN: READY", nullptr},
    {"+CREG", "+CREG: 0,1", "+CREG: (0-2)"},
    {"+CGREG", "+CGREG: 0,1", "+CGREG: (0-2)"},
    {"+COPS", "+COPS: 0,0,\"%1\"", "+COPS: (2,\"%1\",\"%1\",\"60302\"),,(0-4),(0-2)"},
    {"+CFUN", "+CFUN: 1", "+CFUN: (0,1,4),(0-1)"},
};

// No UCS2: USSD codes then travel as written, as the engine sends them.
const QStringList Jeux_Caracteres{QStringLiteral("GSM"), QStringLiteral("IRA"), QStringLiteral("8859-1")};

} // namespace

void Simulateur_Modem::Commande_Etendue(const QString &Texte, Reponse_Integree &R)
{
    // The name runs from the prefix to the first '=' or '?'; "+CMGF=1" gives "+CMGF" with suffix
    // "=1". The suffix then selects the form: "?" read, "=?" test, nothing action, any other
    // "=..." set.
    qsizetype Fin_Nom = 1;
    while (Fin_Nom < Texte.size() && Texte[Fin_Nom] != u'=' && Texte[Fin_Nom] != u'?')
        ++Fin_Nom;
    const QString Nom = Texte.left(Fin_Nom).toUpper();
    const QString Suite = Texte.mid(Fin_Nom);
    const bool Lecture = Suite == u"?";
    const bool Test = Suite == u"=?";
    const bool Action = Suite.isEmpty();
    const bool Reglage = !Lecture && !Test && Suite.startsWith(u'=');
    // Only the set form has arguments; for the other forms A.value(0) is an empty string.
    const QStringList A = Reglage ? Arguments(Suite.mid(1)) : QStringList();
    const Scenario_Modem &S = FScenario;

    // +NAME=<n> with Min <= n <= Max, into Cible.
    auto Regler = [&](int Min, int Max, int &Cible) {
        bool Ok = false;
        const int V = A.value(0).toInt(&Ok);
        if (!Ok || V < Min || V > Max)
            return R.Erreur(4);
        Cible = V;
    };
    // A setting with its read and test forms.
    auto Reglable = [&](int Min, int Max, int &Cible) {
        if (Lecture)
            R.Ligne(QStringLiteral("%1: %2").arg(Nom).arg(Cible));
        else if (Test)
            R.Ligne(QStringLiteral("%1: (%2-%3)").arg(Nom).arg(Min).arg(Max));
        else if (Reglage)
            Regler(Min, Max, Cible);
        else
            R.Erreur();
    };

    // Either name matches. Only the action form prints the value, the test form answers a bare OK,
    // and the read and set forms give ERROR.
    for (const Commande_Identite &I : Identites) {
        if (Nom != QLatin1String(I.Nom) && Nom != QLatin1String(I.Autre_Nom))
            continue;
        if (Action)
            R.Ligne(S.*I.Valeur);
        else if (!Test)
            R.Erreur();
        return;
    }
    for (const Etat_Fixe &E : Etats_Fixes) {
        if (Nom != QLatin1String(E.Nom))
            continue;
        if (Lecture)
            R.Ligne(QString::fromLatin1(E.Lecture).arg(S.Operateur));
        else if (Test && E.Test)
            R.Ligne(QString::fromLatin1(E.Test).arg(S.Operateur));
        else if (Action)
            R.Erreur();
        return;
    }
    // Both report scenario values in their action form only; read and set forms give ERROR.
    if (Nom == u"+CSQ" || Nom == u"+CBC") {
        const bool Signal = Nom == u"+CSQ";
        if (Action && Signal)
            R.Ligne(QStringLiteral("+CSQ: %1,%2").arg(S.Signal).arg(S.Qualite));
        else if (Action)
            R.Ligne(QStringLiteral("+CBC: %1,%2").arg(S.Etat_Batterie).arg(S.Niveau_Batterie));
        else if (Test)
            R.Ligne(Signal ? QStringLiteral("+CSQ: (0-31,99),(0-7,99)") : QStringLiteral("+CBC: (0-3),(0-100)"));
        else
            R.Erreur();
        return;
    }
    // Accepts only the names in Jeux_Caracteres, with or without quotes and in any case, so "ira"
    // selects IRA; an unknown set gives CME error 4, and the action form gives ERROR.
    if (Nom == u"+CSCS") {
        if (Lecture)
            R.Ligne(QStringLiteral("+CSCS: \"%1\"").arg(FJeu_Caracteres));
        else if (Test)
            R.Ligne(QStringLiteral("+CSCS: (\"%1\")").arg(Jeux_Caracteres.join(QStringLiteral("\",\""))));
        else if (Reglage && Jeux_Caracteres.contains(Sans_Guillemets(A.value(0)).toUpper()))
            FJeu_Caracteres = Sans_Guillemets(A.value(0)).toUpper();
        else
            R.Erreur(Reglage ? 4 : -1);
        return;
    }
    if (Nom == u"+CMEE")
        return Reglable(0, 2, FMode_Erreurs);
    if (Nom == u"+CMGF")
        return Reglable(0, 1, FFormat_Sms);
    // The test form answers OK. Text mode removes the destination's quotes, while PDU mode keeps
    // the argument as given; the answer then ends in the prompt instead of OK.
    if (Nom == u"+CMGS") {
        if (Test)
            return;
        if (!Reglage || A.value(0).isEmpty())
            return R.Erreur(4);
        FDestinataire = FFormat_Sms == 1 ? Sans_Guillemets(A.value(0)) : A.value(0);
        R.Fin = Issue::Invite;
        return;
    }
    // Received messages, text mode only: "+CMGL: 1,"REC UNREAD","MOBILIS",,"24/05/12,14:03:22+04"" and
    // the text on the next line.
    if (Nom == u"+CMGL") {
        if (Test)
            return R.Ligne(QStringLiteral("+CMGL: (\"REC UNREAD\",\"REC READ\",\"STO UNSENT\",\"STO SENT\",\"ALL\")"));
        if (FFormat_Sms != 1 || Lecture)
            return R.Erreur(4);
        const QString Choix = Reglage ? Sans_Guillemets(A.value(0)).toUpper() : QStringLiteral("REC UNREAD");
        for (Sms_Recu &M : FMemoire) {
            const QString Etat = M.Lu ? QStringLiteral("REC READ") : QStringLiteral("REC UNREAD");
            if (Choix != u"ALL" && Choix != Etat)
                continue;
            R.Corps += Modemsim::Octets_Windows_1252(
                QStringLiteral("\r\n+CMGL: %1,\"%2\",\"%3\",,\"%4+04\"\r\n%5")
                    .arg(M.Index)
                    .arg(Etat, M.Expediteur, M.Date.toString(QStringLiteral("yy/MM/dd,hh:mm:ss")), M.Texte));
            M.Lu = true;
        }
        // The last text line has no closing CR LF of its own; it is added here when the body holds
        // anything.
        if (!R.Corps.isEmpty())
            R.Corps += "\r\n";
        return;
    }
    // All entries with the index are removed, and an unknown index still answers OK; a missing or
    // non-numeric index gives CME error 4.
    if (Nom == u"+CMGD") {
        bool Ok = false;
        const int Index = A.value(0).toInt(&Ok);
        if (!Reglage || !Ok)
            return R.Erreur(4);
        FMemoire.removeIf([Index](const Sms_Recu &M) { return M.Index == Index; });
        return;
    }
    // A set with mode 2 only ends the session and keeps the presentation mode. A set with a code
    // answers OK and then sends "+CUSD: 4" through R.Apres; e.g. AT+CUSD=1,"*100#" stores mode 1,
    // answers OK, and sends the refusal 100 ms later.
    if (Nom == u"+CUSD") {
        if (!Reglage)
            return Reglable(0, 2, FPresentation_Ussd);
        int Mode = 0;
        Regler(0, 2, Mode);
        if (R.Fin != Issue::Ok || Mode == 2)
            return; // 2 ends the session
        FPresentation_Ussd = Mode;
        if (A.size() == 1)
            return;
        // A code that the scenario does not know: the network refuses it.
        R.Apres << Etape_Scenario{Etape_Scenario::Genre::Pause, {}, Delai_Reponse_Ussd_Ms, 0}
                << Etape_Scenario{Etape_Scenario::Genre::Octets, "\r\n+CUSD: 4\r\n", 0, 0};
        return;
    }
    // Any other extended command is refused with plain ERROR.
    R.Erreur();
}

// One basic command (E1, Z, &F, S0=0, I...); returns its length in Texte.
qsizetype Simulateur_Modem::Commande_Basique(const QString &Texte, Reponse_Integree &R)
{
    // A command is one letter, or '&' and a letter, then digits; S registers also take '=' and
    // '?', so "S0=0" is one command. In "E1Q0" the first call returns 2.
    qsizetype Fin = Texte[0] == u'&' ? 2 : 1;
    // At the end of the text, e.g. a lone "&", Lettre is a null QChar and is handled below as not
    // a letter.
    const QChar Lettre = Fin - 1 < Texte.size() ? Texte[Fin - 1].toUpper() : QChar();
    while (Fin < Texte.size() && (Texte[Fin].isDigit() || (Lettre == u'S' && (Texte[Fin] == u'=' || Texte[Fin] == u'?'))))
        ++Fin;
    const QString Basique = Texte.left(Fin).toUpper();
    if (Basique == u"E" || Basique == u"E0" || Basique == u"E1") {
        FEcho = Basique == u"E1";
    } else if (Basique == u"Z" || Basique == u"Z0" || Basique == u"&F" || Basique == u"&F0") {
        FEcho = FScenario.Echo;
    } else if (Lettre == u'I') {
        R.Ligne(FScenario.Fabricant);
        R.Ligne(FScenario.Modele);
        R.Ligne(QStringLiteral("Revision: %1").arg(FScenario.Revision));
    } else if (Lettre == u'D' || Lettre == u'A' || !Lettre.isLetter()) {
        R.Erreur(); // no calls on this modem
    }
    // Always at least 1, so Reponse_Integree_A always makes progress.
    return Fin;
}

QList<Etape_Scenario> Simulateur_Modem::Reponse_Integree_A(const QString &Commande)
{
    Reponse_Integree R;
    // Skips the "AT" that Traiter_Commande leaves at the start.
    QString Reste = Commande.mid(2);
    // Stops at the first non-OK result, so later commands are not run; in "ATE0D1;+CMGF=1" the
    // echo is turned off, D1 fails and +CMGF is never reached.
    while (!Reste.isEmpty() && R.Fin == Issue::Ok) {
        if (Reste[0] == u';') {
            Reste = Reste.mid(1);
        } else if (QStringLiteral("+^$%*#").contains(Reste[0])) {
            const qsizetype Fin = Hors_Guillemets(Reste, u';');
            Commande_Etendue(Reste.left(Fin), R);
            Reste = Reste.mid(Fin + 1);
        } else {
            Reste = Reste.mid(Commande_Basique(Reste, R));
        }
    }

    QList<Etape_Scenario> Etapes;
    switch (R.Fin) {
    case Issue::Ok:
        // OK becomes the last framed line of the body, followed by any delayed steps such as the
        // late +CUSD.
        R.Ligne(QStringLiteral("OK"));
        Etapes << Etape_Scenario{Etape_Scenario::Genre::Octets, R.Corps, 0, 0} << R.Apres;
        break;
    // Both error results discard the body, so information lines produced before the failure are
    // not sent.
    case Issue::Erreur:
        Etapes << Etape_Scenario{Etape_Scenario::Genre::Octets, "\r\nERROR\r\n", 0, 0};
        break;
    case Issue::Erreur_CME:
        // Kept as a step so that the error mode in force when it plays chooses the text.
        Etapes << Etape_Scenario{Etape_Scenario::Genre::Erreur_CME, {}, 0, R.Numero};
        break;
    // The body is followed by the prompt step, which switches to message entry when it plays.
    case Issue::Invite:
        Etapes << Etape_Scenario{Etape_Scenario::Genre::Octets, R.Corps, 0, 0}
               << Etape_Scenario{Etape_Scenario::Genre::Invite, {}, 0, 0};
        break;
    }
    return Etapes;
}
