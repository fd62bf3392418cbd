#pragma once
// Detached Ed25519 signatures of the update's files (OpenSSL).

#include <QByteArray>

// True when Signature (64 raw bytes) is a valid signature of Donnees by the key of
// Cle_Publique (PEM "PUBLIC KEY"). Any malformed input is simply not valid.
bool Verifier_Signature(const QByteArray &Donnees, const QByteArray &Signature, const QByteArray &Cle_Publique);
