#pragma once
// The number list window: the named numbers of an identifier, their middle digits
// hidden, from the local tables or else from the number-list web service.

#include "data/Listes_Numeros.h"
#include "operations/Operation_Unit.h"

#include <QDialog>
#include <QList>
#include <QPushButton>
#include <QTableWidget>
#include <QWidget>

class Client_HTTPS;

// Characters 1 and 2, "____", characters 7 to 10. A shorter number keeps the same
// places: what lies in places 3 to 6 is hidden, the rest shown.
QString Masquer_Numero(const QString &Numero);
// The entries of the service's reply: "&&Nom<k>&&" and "&&Numero<k>&&" tags, from k = 1
// until the first entry whose name or number is missing or empty.
QList<Entree_Liste_Numeros> Lire_Liste_Numeros_Internet(const QString &Reponse);

class TSellect_Num_Form : public QDialog {
    Q_OBJECT
public:
    static constexpr int Essais_Max = 3;

    explicit TSellect_Num_Form(QWidget *Parent = nullptr);

    QString ID_Liste;
    QString Numero_Choisi;
    bool Numero_Valide = false;
    int Nombre_Essais = 0;

    // Numero_List: the entries in their order, with Numero_Masque shown.
    struct Entree {
        int Ordre = 0;
        QString Nom, Numero, Numero_Masque;
    };
    QList<Entree> Numero_List;

    QTableWidget *Liste_Grid;
    QPushButton *Valider_Button;
    QPushButton *Annuler_Button;
    QWidget *Panel_Pied;

    // True while the service is being asked.
    bool En_Chargement() const { return FEn_Chargement; }

public slots:
    void Valider_ButtonClick();
    void Annuler_ButtonClick();

signals:
    // The list is in place (from either source, empty included).
    void Liste_Etablie();

protected:
    void showEvent(QShowEvent *Event) override;

private:
    void FormActivate();
    void Get_Numeros_Brut();
    void Etablir_Liste(const QList<Entree_Liste_Numeros> &Entrees);

    Client_HTTPS *FClient;
    bool FEn_Chargement = false;
    int FShowing = 0;
};

inline TSellect_Num_Form *Sellect_Num_Form = nullptr;

// Shows the window modally for the identifier (made on first use) and gives the choice:
// what the operation window's Afficher_Liste_Numeros calls.
Choix_Liste_Numeros Afficher_Sellect_Num_Form(const QString &ID_Liste);
