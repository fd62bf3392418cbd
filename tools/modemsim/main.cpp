// modemsim: a simulated GSM modem on a pseudo-terminal, for manual runs.
//   modemsim [--com <n>] [--ports <folder>] [scenario]
// Prints the terminal, links it as <folder>/COM<n>, prints every request it receives,
// sends each line typed on its standard input as an unsolicited line, and ends on
// Ctrl-C or SIGTERM.

#include "tools/modemsim/Simulateur_Modem.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// Self-pipe: the signal handler only writes one byte to it, and the read end wakes the event loop,
// which then quits normally.
int Tube_Signaux[2] = {-1, -1};

// Calls only write, which a signal handler may use; the result is ignored because nothing useful
// can be done about a failure there.
void Sur_Signal(int)
{
    const char Octet = 1;
    [[maybe_unused]] const auto N = ::write(Tube_Signaux[1], &Octet, 1);
}

void Afficher(const QString &Texte)
{
    std::fprintf(stdout, "%s\n", Texte.toLocal8Bit().constData());
    std::fflush(stdout);
}

// Shows the message terminators as visible tags; "Hi" followed by Ctrl-Z prints as "<-
// Hi<Ctrl-Z>".
QString Lisible(QString Texte)
{
    return Texte.replace(QChar(26), QStringLiteral("<Ctrl-Z>")).replace(QChar(27), QStringLiteral("<Esc>"));
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication App(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("modemsim"));

    QCommandLineParser Options;
    Options.setApplicationDescription(QStringLiteral("Modem GSM simulé sur un pseudo-terminal."));
    Options.addHelpOption();
    const QCommandLineOption Com({QStringLiteral("c"), QStringLiteral("com")},
                                 QStringLiteral("Lie le terminal comme port COM<n>."), QStringLiteral("n"));
    const QCommandLineOption Ports({QStringLiteral("p"), QStringLiteral("ports")},
                                   QStringLiteral("Dossier des liens COM<n> (défaut : TELVANE_PORTS_DIR, sinon ./ports)."),
                                   QStringLiteral("dossier"));
    Options.addOption(Com);
    Options.addOption(Ports);
    Options.addPositionalArgument(QStringLiteral("scenario"), QStringLiteral("Fichier de scénario (facultatif)."));
    // Exits by itself on --help or on an unknown option.
    Options.process(App);

    Scenario_Modem Scenario;
    const QStringList Fichiers = Options.positionalArguments();
    if (!Fichiers.isEmpty()) {
        QString Erreur;
        // A scenario file that fails to load ends with exit code 2, like a bad COM number; a
        // failed plugging ends with 1.
        if (!Charger_Scenario(Fichiers.first(), Scenario, &Erreur)) {
            std::fprintf(stderr, "%s\n", Erreur.toLocal8Bit().constData());
            return 2;
        }
    }
    bool Ok = true;
    // Without --com the number is 0 and no COM link is made; a non-numeric or negative value is
    // refused.
    const int Numero = Options.isSet(Com) ? Options.value(Com).toInt(&Ok) : 0;
    if (!Ok || Numero < 0) {
        std::fprintf(stderr, "Numéro de port COM invalide : %s\n", Options.value(Com).toLocal8Bit().constData());
        return 2;
    }

    Simulateur_Modem Modem(Scenario);
    if (Options.isSet(Ports))
        Modem.Definir_Dossier_Ports(Options.value(Ports));
    if (!Modem.Brancher(Numero)) {
        std::fprintf(stderr, "%s\n", Modem.Message_Erreur().toLocal8Bit().constData());
        return 1;
    }
    Afficher(QStringLiteral("Terminal : %1").arg(Modem.Terminal()));
    if (Numero > 0)
        Afficher(QStringLiteral("Port : %1/COM%2").arg(Modem.Dossier_Ports()).arg(Numero));
    QObject::connect(&Modem, &Simulateur_Modem::Commande_Recue, [](const QString &C) { Afficher(QStringLiteral("<- ") + Lisible(C)); });

    // Signals end the loop cleanly, so that the temporary device link is removed.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, Tube_Signaux) != 0)
        return 1;
    // Not parented, and destroyed when main returns; the signal handlers are installed only after
    // the notifier exists.
    QSocketNotifier Signaux(Tube_Signaux[0], QSocketNotifier::Read);
    QObject::connect(&Signaux, &QSocketNotifier::activated, &App, &QCoreApplication::quit);
    std::signal(SIGINT, Sur_Signal);
    std::signal(SIGTERM, Sur_Signal);

    QSocketNotifier Entree(STDIN_FILENO, QSocketNotifier::Read);
    QByteArray Saisie;
    // Bytes build up until a newline, so a partial line waits for the rest; each non-empty trimmed
    // line goes out as an unsolicited line. At end of input the notifier is turned off, and the
    // simulator runs on until a signal arrives.
    QObject::connect(&Entree, &QSocketNotifier::activated, [&] {
        char Tampon[1024];
        const ssize_t N = ::read(STDIN_FILENO, Tampon, sizeof Tampon);
        if (N <= 0) {
            Entree.setEnabled(false);
            return;
        }
        Saisie.append(Tampon, N);
        qsizetype Fin;
        while ((Fin = Saisie.indexOf('\n')) >= 0) {
            const QString Ligne = QString::fromLocal8Bit(Saisie.left(Fin)).trimmed();
            Saisie.remove(0, Fin + 1);
            if (!Ligne.isEmpty())
                Modem.Envoyer_Ligne(Ligne);
        }
    });
    // Returning from exec destroys Modem, whose destructor closes the terminal and removes the
    // stable device link.
    return App.exec();
}
