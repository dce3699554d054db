#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

// Files and folders of the tests.

// A whole test file, its folders made first; a file that cannot be written fails the test.
void scriviFile(const QString &percorso, const QByteArray &dati);
// The bytes of a file; seManca when it cannot be read.
QByteArray leggiFile(const QString &percorso, const QByteArray &seManca = {});

// A temporary folder, removed with everything in it when the test ends.
class CartellaProva
{
public:
    QString percorso() const { return m_dir.path(); }
    // A path inside the folder ("D_AZI/001PARAM.INI").
    QString percorso(const QString &nome) const { return m_dir.path() + u'/' + nome; }
    void scrivi(const QString &nome, const QByteArray &dati) const { scriviFile(percorso(nome), dati); }
    QByteArray leggi(const QString &nome, const QByteArray &seManca = "<manca>") const
    {
        return leggiFile(percorso(nome), seManca);
    }

private:
    QTemporaryDir m_dir;
};

// A program folder alone (no database): CORVELLA_HOME names it for the test's lifetime.
class CartellaProgramma : public CartellaProva
{
public:
    CartellaProgramma();
    ~CartellaProgramma();
    CartellaProgramma(const CartellaProgramma &) = delete;
    CartellaProgramma &operator=(const CartellaProgramma &) = delete;

private:
    QByteArray m_precedente;
};
