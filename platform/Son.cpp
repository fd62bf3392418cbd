#include "platform/Son.h"

#include <QApplication>
#include <QAudioDevice>
#include <QFileInfo>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>

namespace {
std::function<void(const QString &)> &Lecteur()
{
    static std::function<void(const QString &)> L;
    return L;
}

void Jouer_Qt(const QString &Chemin)
{
    if (!QCoreApplication::instance())
        return;
    if (!QFileInfo::exists(Chemin)) {
        if (qobject_cast<QApplication *>(QCoreApplication::instance()))
            QApplication::beep();
        return;
    }
    if (QMediaDevices::defaultAudioOutput().isNull())
        return;
    // One effect for the whole program, so that a new sound cuts the one playing.
    static QSoundEffect *Effet = nullptr;
    if (!Effet)
        Effet = new QSoundEffect(QCoreApplication::instance());
    Effet->stop();
    Effet->setSource(QUrl::fromLocalFile(Chemin));
    Effet->play();
}
} // namespace

void Jouer_Fichier_Son(const QString &Chemin)
{
    try {
        if (Lecteur())
            Lecteur()(Chemin);
        else
            Jouer_Qt(Chemin);
    } catch (...) {
        // A sound is never worth stopping the work for.
    }
}

void Definir_Lecteur_Son(std::function<void(const QString &)> L) { Lecteur() = std::move(L); }
