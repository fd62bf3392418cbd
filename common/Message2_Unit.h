#pragma once
// The long-text viewer (Afficher_Long_Message): a memo with "ClipBoard", "Halt" and "OK".

#include <QDialog>

class QPlainTextEdit;
class QPushButton;
class QWidget;

class TMessage2_Form : public QDialog {
    Q_OBJECT
public:
    explicit TMessage2_Form(QWidget *Parent = nullptr);

    QPlainTextEdit *Memo1;
    QWidget *Panel1;
    QPushButton *Button3; // ClipBoard
    QPushButton *Button2; // Halt
    QPushButton *Button1; // OK

    // Empties the memo, puts Texte in it and shows the viewer modally.
    void Afficher(const QString &Texte);

public slots:
    void Button1Click();
    void Button2Click();
    void Button3Click();
};

inline TMessage2_Form *Message2_Form = nullptr;
