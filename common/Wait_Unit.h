#pragma once
// The wait splash (Afficher_Attente): a small borderless window that closes itself
// when its timer fires.

#include <QDialog>

class QLabel;
class QTimer;

class TWait_Form : public QDialog {
    Q_OBJECT
public:
    explicit TWait_Form(QWidget *Parent = nullptr);

    QWidget *Image1; // the animation
    QLabel *Label1;
    QLabel *Label2;
    QTimer *Timer_Close;

    // Set by Afficher_Attente: the splash closes itself when Timer_Close fires.
    bool Fermeture_Temporisee = false;

    // Shows the splash modally for Secondes seconds.
    void Afficher(int Secondes);

public slots:
    void FormActivate();
    void Timer_CloseTimer();

protected:
    void showEvent(QShowEvent *Evenement) override;
    void keyPressEvent(QKeyEvent *Evenement) override;
};

inline TWait_Form *Wait_Form = nullptr;
