#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// Received e-invoice files for the tests: signed envelopes made with the openssl tool, as the
// exchange system's signers make them.

// The agency's sample invoices lie beside its schemas, outside the program.
inline QString esempioFatturaPA(const QString &nome)
{
    return QDir(QString::fromLocal8Bit(qgetenv("CORVELLA_SCHEMI_FATTURAPA")) + QStringLiteral("/../samples"))
        .absoluteFilePath(nome);
}

// The samples are not part of the checkout: the tests that read them are skipped without them.
inline bool esempiFatturaPAPresenti()
{
    return QFileInfo::exists(esempioFatturaPA(QStringLiteral("IT01234567890_FPR01.xml")));
}
#define SALTA_SENZA_ESEMPI_FATTURAPA() \
    if (!esempiFatturaPAPresenti()) \
    GTEST_SKIP() << "esempi FatturaPA non presenti"

inline QByteArray leggiFileProva(const QString &p)
{
    QFile f(p);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Signs with the openssl tool, as the exchange system's signers do; the key is made once.
class FirmaProva
{
public:
    static FirmaProva &istanza()
    {
        static FirmaProva f;
        return f;
    }
    bool pronta() const { return m_pronta; }
    // The envelope of `contenuto` in DER (or indefinite-length BER with `ber`) or PEM.
    QByteArray firma(const QByteArray &contenuto, const QString &forma, bool ber = false, bool staccata = false)
    {
        const QString in = m_dir.filePath(QStringLiteral("in.bin"));
        const QString out = m_dir.filePath(QStringLiteral("out.p7m"));
        QFile f(in);
        if (!f.open(QIODevice::WriteOnly))
            return {};
        f.write(contenuto);
        f.close();
        QStringList a{QStringLiteral("cms"),
                      QStringLiteral("-sign"),
                      QStringLiteral("-binary"),
                      QStringLiteral("-in"),
                      in,
                      QStringLiteral("-signer"),
                      m_dir.filePath(QStringLiteral("c.pem")),
                      QStringLiteral("-inkey"),
                      m_dir.filePath(QStringLiteral("k.pem")),
                      QStringLiteral("-outform"),
                      forma,
                      QStringLiteral("-out"),
                      out};
        if (!staccata)
            a << QStringLiteral("-nodetach");
        if (ber)
            a << QStringLiteral("-stream");
        if (!esegui(a))
            return {};
        return leggiFileProva(out);
    }

private:
    FirmaProva()
    {
        m_pronta = m_dir.isValid()
                   && esegui({QStringLiteral("req"),
                              QStringLiteral("-x509"),
                              QStringLiteral("-newkey"),
                              QStringLiteral("ec"),
                              QStringLiteral("-pkeyopt"),
                              QStringLiteral("ec_paramgen_curve:prime256v1"),
                              QStringLiteral("-nodes"),
                              QStringLiteral("-subj"),
                              QStringLiteral("/CN=Fornitore di prova"),
                              QStringLiteral("-days"),
                              QStringLiteral("2"),
                              QStringLiteral("-keyout"),
                              m_dir.filePath(QStringLiteral("k.pem")),
                              QStringLiteral("-out"),
                              m_dir.filePath(QStringLiteral("c.pem"))});
    }
    static bool esegui(const QStringList &argomenti)
    {
        QProcess p;
        p.start(QStringLiteral("openssl"), argomenti);
        return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }
    QTemporaryDir m_dir;
    bool m_pronta = false;
};
