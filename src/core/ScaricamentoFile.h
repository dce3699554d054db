#pragma once

#include <QString>
#include <QUrl>

// Downloads the address into the local file, never from a cache, over HTTPS only (a redirect to
// a plain address is refused too). The file is replaced only by a complete download; a transfer
// silent for `attesaMs` is given up. False with the reason (refused address, network, server
// answer, disk).
[[nodiscard]] bool ScaricaFileDaURL(const QUrl &indirizzo,
                                    const QString &fileLocale,
                                    QString *motivo = nullptr,
                                    int attesaMs = 60000);
