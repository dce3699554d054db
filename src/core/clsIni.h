#pragma once

#include <QString>

#include <optional>

// One section of a settings file in the private-profile format ("[Sezione]", then
// "chiave=valore" lines; ANSI text). Created where needed, given the file and the section,
// used for a few reads or writes, released.
class clsIni
{
public:
    // The error GetValue gives for an empty value.
    static constexpr int ErroreLettura = 1025;
    static constexpr int LunghezzaBuffer = 1000;

    QString fileName() const { return m_fileName; }
    void setFileName(const QString &percorso) { m_fileName = percorso.trimmed(); }
    QString ApplicationKey() const { return m_applicationKey; }
    void setApplicationKey(const QString &sezione) { m_applicationKey = sezione.trimmed(); }

    // The value, cleaned; the default when the file, the section or the key is missing.
    // An empty result (the value, or the default in its place) is error 1025: nullopt, with
    // ultimoErrore() telling it.
    [[nodiscard]] std::optional<QString> GetValue(const QString &chiave, const QString &predefinito) const;
    // The same, an empty value allowed.
    QString GetValueAllowStringEmpty(const QString &chiave, const QString &predefinito) const;
    // Writes the key, creating the file and the section when missing; the file is rewritten
    // whole through a new file renamed over the old one, so a failure leaves it as it was.
    [[nodiscard]] bool SetValue(const QString &chiave, const QString &valore);

    struct Errore
    {
        int numero = 0;
        QString origine;
        QString descrizione;
    };
    const Errore &ultimoErrore() const { return m_errore; }

    // The raw value as the private-profile reader gives it (quotes round it dropped, cut to
    // the buffer); nullopt when the file, section or key is missing. Shared with the key-file
    // readers.
    static std::optional<QString> leggiChiave(const QString &file, const QString &sezione, const QString &chiave);
    static bool scriviChiave(const QString &file, const QString &sezione, const QString &chiave, const QString &valore);

private:
    static QString PulisciStringa(const QString &s);
    QString leggi(const QString &chiave, const QString &predefinito) const;

    QString m_fileName;
    QString m_applicationKey;
    mutable Errore m_errore;
};
