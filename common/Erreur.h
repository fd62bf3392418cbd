#pragma once
// An error raised by the system's own procedures, carrying the French message that
// the default error box shows.

#include <QString>
#include <stdexcept>

class Erreur_Telvane : public std::runtime_error {
public:
    explicit Erreur_Telvane(const QString &Message)
        : std::runtime_error(Message.toStdString()), FMessage(Message) {}
    const QString &Message() const { return FMessage; }

private:
    QString FMessage;
};
