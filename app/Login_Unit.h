#pragma once
// The login window: first window of the program and its main window until a user
// signs in. It owns the two database connections, applies the migrations on the server
// post, checks the user and starts the work.

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QWidget>
#include <memory>

class QLocalServer;

// The signed-in user (its number, User_ID_Connecte, is with the running values).
inline QString UserName_Connecte;
inline bool Est_Administrateur = false;

// The build stamp and the application title.
inline const QString Version_Logiciel = QStringLiteral("27-Avril-2025");

class TLogin_Form : public QWidget {
    Q_OBJECT
public:
    explicit TLogin_Form(QWidget *Parent = nullptr);
    ~TLogin_Form() override;

    QLineEdit *Username_Edit;
    QLineEdit *Password_Edit;
    QPushButton *Valider_Boutton;
    QPushButton *Annuler_Boutton;
    QLabel *Version_Label;

    void Charger_Les_Parametres_Fichier_Ini();
    void Entrer_Et_Commencer();
    void Lancer_Form_Adequate();

    // The window message of another program: "The other application sent the data %d and %d."
    void Message_Utilisateur(qint64 WParam, qint64 LParam);
    // Name of the local channel on which that message arrives.
    static QString Nom_Canal();

public slots:
    void Valider_BouttonClick();
    void Annuler_BouttonClick();

protected:
    void showEvent(QShowEvent *E) override;
    void closeEvent(QCloseEvent *E) override;
    bool eventFilter(QObject *Objet, QEvent *E) override;

private:
    void FormActivate();
    std::unique_ptr<QSqlQuery> Query;
    QLocalServer *Canal = nullptr;
};

inline TLogin_Form *Login_Form = nullptr;
