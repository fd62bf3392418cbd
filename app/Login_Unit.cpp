#include "app/Login_Unit.h"

#include "app/Demarrage_Unit.h"
#include "common/Dialogues_Unit.h"
#include "common/Fontions_Procedures_Unit.h"
#include "common/Parametres_Unit.h"
#include "data/Connexions_Unit.h"
#include "data/Creation_BDD_Unit.h"
#include "data/Data_Unit.h"
#include "engine/Execution_Unit.h"
#include "ui/Main_Unit.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMouseEvent>
#include <QRegularExpressionValidator>
#include <QSqlError>
#include <QVariant>
#include <QScreen>
#include <QVBoxLayout>
#include <unistd.h>

namespace {
// The edit shows and keeps upper case only, as the original's did.
class Validateur_Majuscules : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString &Texte, int &) const override
    {
        for (QChar &C : Texte)
            if (C >= u'a' && C <= u'z')
                C = QChar(C.unicode() - 32);
        return Acceptable;
    }
};
} // namespace

TLogin_Form::TLogin_Form(QWidget *Parent) : QWidget(Parent)
{
    setObjectName(QStringLiteral("Login_Form"));
    setWindowFlags(Qt::FramelessWindowHint | Qt::Window);
    setFixedSize(410, 215);
    Peindre_Fond(this, QColor(192, 192, 192)); // silver

    auto *Titre = new QLabel(QStringLiteral("Telvane"), this);
    QFont Police = Titre->font();
    Police.setPointSize(22);
    Police.setBold(true);
    Titre->setFont(Police);
    Username_Edit = new QLineEdit(this);
    Username_Edit->setObjectName(QStringLiteral("Username_Edit"));
    Username_Edit->setValidator(new Validateur_Majuscules(Username_Edit));
    Password_Edit = new QLineEdit(this);
    Password_Edit->setObjectName(QStringLiteral("Password_Edit"));
    Password_Edit->setEchoMode(QLineEdit::Password);
    Valider_Boutton = new QPushButton(QStringLiteral("Entrer"), this);
    Valider_Boutton->setObjectName(QStringLiteral("Valider_Boutton"));
    Valider_Boutton->setDefault(true);
    Annuler_Boutton = new QPushButton(QStringLiteral("Annuler"), this);
    Annuler_Boutton->setObjectName(QStringLiteral("Annuler_Boutton"));
    Version_Label = new QLabel(this);
    Version_Label->setObjectName(QStringLiteral("Version_Label"));

    auto *Grille = new QGridLayout;
    Grille->addWidget(new QLabel(QStringLiteral("UserName"), this), 0, 0);
    Grille->addWidget(Username_Edit, 0, 1);
    Grille->addWidget(new QLabel(QStringLiteral("PassWord"), this), 1, 0);
    Grille->addWidget(Password_Edit, 1, 1);
    auto *Boutons = new QHBoxLayout;
    Boutons->addWidget(Version_Label);
    Boutons->addStretch();
    Boutons->addWidget(Annuler_Boutton);
    Boutons->addWidget(Valider_Boutton);
    auto *Disposition = new QVBoxLayout(this);
    Disposition->addWidget(Titre, 0, Qt::AlignHCenter);
    Disposition->addLayout(Grille);
    Disposition->addLayout(Boutons);

    connect(Valider_Boutton, &QPushButton::clicked, this, &TLogin_Form::Valider_BouttonClick);
    connect(Annuler_Boutton, &QPushButton::clicked, this, &TLogin_Form::Annuler_BouttonClick);
    connect(Username_Edit, &QLineEdit::returnPressed, this, &TLogin_Form::Valider_BouttonClick);
    connect(Password_Edit, &QLineEdit::returnPressed, this, &TLogin_Form::Valider_BouttonClick);
    // A click in an edit selects its whole text.
    Username_Edit->installEventFilter(this);
    Password_Edit->installEventFilter(this);

    Version_Label->setText(Version_Logiciel);
    Configurer_Connexions(Hote_Du_Poste());
    Username_Edit->setText(Lire_Dernier_Utilisateur());
    QApplication::setApplicationDisplayName(QStringLiteral("Telvane Ver ") + Version_Logiciel);
    const QString Police_Banniere = Repertoire_Application() + QStringLiteral("BAUHS93.TTF");
    if (QFileInfo::exists(Police_Banniere))
        QFontDatabase::addApplicationFont(Police_Banniere);

    // The nearest form of the window message: a line "<wparam> <lparam>" on a local
    // channel of the current user.
    Canal = new QLocalServer(this);
    Canal->setSocketOptions(QLocalServer::UserAccessOption);
    QLocalServer::removeServer(Nom_Canal());
    Canal->listen(Nom_Canal());
    connect(Canal, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *Client = Canal->nextPendingConnection()) {
            connect(Client, &QLocalSocket::disconnected, Client, &QObject::deleteLater);
            connect(Client, &QLocalSocket::readyRead, this, [this, Client] {
                while (Client->canReadLine()) {
                    const QList<QByteArray> Parties = Client->readLine().trimmed().split(' ');
                    if (Parties.size() == 2)
                        Message_Utilisateur(Parties[0].toLongLong(), Parties[1].toLongLong());
                }
            });
        }
    });
}

TLogin_Form::~TLogin_Form() = default;

QString TLogin_Form::Nom_Canal() { return QStringLiteral("Telvane-%1").arg(::getuid()); }

void TLogin_Form::Message_Utilisateur(qint64 WParam, qint64 LParam)
{
    Afficher_Message(QStringLiteral("The other application sent the data %1 and %2.").arg(WParam).arg(LParam));
}

bool TLogin_Form::eventFilter(QObject *Objet, QEvent *E)
{
    if (E->type() == QEvent::MouseButtonRelease)
        if (auto *Edit = qobject_cast<QLineEdit *>(Objet))
            Edit->selectAll();
    return QWidget::eventFilter(Objet, E);
}

void TLogin_Form::showEvent(QShowEvent *E)
{
    QWidget::showEvent(E);
    if (const QScreen *Ecran = screen())
        move(Ecran->geometry().center() - rect().center());
    FormActivate();
}

void TLogin_Form::FormActivate()
{
    Username_Edit->setText(Lire_Dernier_Utilisateur());
    const QString Param = Lire_Param_Maxt();
    Numero_Distributeur = Param.isEmpty() ? QString() : Formater_Numero(Decoder_Numero(u'0' + Param));
    if (Username_Edit->text().isEmpty())
        Username_Edit->setFocus();
    else
        Password_Edit->setFocus();
}

void TLogin_Form::Charger_Les_Parametres_Fichier_Ini()
{
    ::Charger_Les_Parametres_Fichier_Ini();
    try {
        Recharger_Supplements();
    } catch (const std::exception &) {
        // The scale in memory stays as it was; the settings still load.
    }
}

void TLogin_Form::Valider_BouttonClick()
{
    try {
        Executer_Les_MAJ();
    } catch (const std::exception &) {
        // Migration errors are never shown.
    }
    QSqlDatabase Db = Connection();
    if (!Db.isOpen() && !Db.open()) {
        Afficher_Erreur(Db.lastError().text());
        return;
    }
    Query = std::make_unique<QSqlQuery>(Db);
    Query->prepare(QStringLiteral("select password(?) as password_Login, password as password_BDD, User_ID, UserName, "
                                  "Actif, Type_ID from User_Table WHERE UserName=?"));
    Query->addBindValue(Password_Edit->text());
    Query->addBindValue(Username_Edit->text());
    if (!Query->exec()) {
        Afficher_Erreur(Query->lastError().text());
        return;
    }
    const bool Trouve = Query->next();
    const QString Login = Trouve ? Query->value(0).toString() : QString();
    const QString BDD = Trouve ? Query->value(1).toString() : QString();
    const int Actif = Trouve ? Query->value(4).toInt() : 0;
    const int Type = Trouve ? Query->value(5).toInt() : 0;
    Est_Administrateur = Type == 1;
    if (!Trouve) {
        Afficher_Message(QStringLiteral("L'utilisateur que vous avez introduit n'existe pas!"));
        return;
    }
    if (Login != BDD) {
        Afficher_Message(QStringLiteral("Le mot de passe que vous avez introduit n'est pas valide!"));
        return;
    }
    if (Actif == 0) {
        Afficher_Message(QStringLiteral("Cet utilisateur est désactivé!"));
        return;
    }
    // A database change of the program's own that did not hold runs again at the next
    // start; whoever looks after the shop's server hears of it.
    if (const QStringList Echecs = Migrations_Echouees(); Est_Administrateur && !Echecs.isEmpty())
        Afficher_Message(QStringLiteral("La mise à jour de la base de données n'a pas pu se faire ; elle sera reprise au "
                                        "prochain démarrage.\n\n")
                         + Echecs.join(u'\n'));
    Entrer_Et_Commencer();
}

void TLogin_Form::Entrer_Et_Commencer()
{
    Ecrire_Dernier_Utilisateur(Username_Edit->text());
    User_ID_Connecte = Query->value(2).toInt();
    UserName_Connecte = Query->value(3).toString();
    // The password was checked by the server: no clear copy stays in memory.
    Password_Edit->clear();
    if (Execution_Form)
        for (int Op : {7, 5, 6, 9})
            Execution_Form->Ligne(Op).Codages_Texte_USSD = 1;
    hide();
    Charger_Les_Parametres_Fichier_Ini();
    Lancer_Form_Adequate();
}

void TLogin_Form::Lancer_Form_Adequate()
{
    if (!Main_Form)
        return;
    Main_Form->Commencer();
    Main_Form->show();
    Main_Form->activateWindow();
    Definir_Form_Principale(Main_Form);
    if (Le_Poste_Est_Serveur && Execution_Form) {
        Execution_Form->Inserer_Requette_WAIT(6, 25000);
        Execution_Form->Affecter_les_ComNumber();
        Execution_Form->Envoyer_Requette_CSCS_GSM_A_Tous();
        if (Execution_Form->Com_Mobilis != 0)
            Execution_Form->Envoyer_Requette_CONSTRUCTEUR(6);
    }
    if (Main_Form->User_List_Button)
        Main_Form->User_List_Button->setVisible(Est_Administrateur);
    if (Main_Form->USSD_Button)
        Main_Form->USSD_Button->setVisible(Est_Administrateur);
    for (QAction *A : {Main_Form->Config_Ports_Button, Main_Form->Config_Pins_Ports_Button})
        if (A)
            A->setVisible(Est_Administrateur);
    if (Main_Form->Parametres_Button)
        Main_Form->Parametres_Button->setVisible(Est_Administrateur);
}

void TLogin_Form::Annuler_BouttonClick() { Mettre_Fin_Programme(); }

void TLogin_Form::closeEvent(QCloseEvent *E)
{
    // The program ends with this window until a user signs in.
    Arreter_MySQL();
    E->accept();
    Mettre_Fin_Programme();
}
