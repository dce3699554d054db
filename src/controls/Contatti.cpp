/*
 * Builds map and telephony links by joining text, and dials numbers by playing one sound file per
 * digit. Dialling starts in componi, which has passiCombinatore reduce prefix and number to steps,
 * then handles them in order. A digit whose file is missing gets one from toneDtmf before `suona`
 * plays it; a pause goes to `attendi`. The first failure stops the dialling and leaves its reason
 * in `errore`, which the next call clears.
 */
#include "controls/Contatti.h"

#include "core/Ambiente.h"
#include "core/clsIni.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTimer>
#include <QtEndian>

#include <cmath>

namespace Contatti {

QString paginaMappe()
{
    return QStringLiteral("https://maps.google.com/maps?hl=it&f=q");
}

QString urlMappa(const QString &indirizzoComposto)
{
    return paginaMappe() + QStringLiteral("&q=") + indirizzoComposto;
}

QString GetStringGoogleMapPercorso(const QString &da, const QString &a)
{
    if (!da.isEmpty() && !a.isEmpty())
        return paginaMappe() + QStringLiteral("&saddr=") + da + QStringLiteral("&daddr=") + a;
    if (!a.isEmpty())
        return urlMappa(a);
    if (!da.isEmpty())
        return urlMappa(da);
    return {};
}

QString linkSkype(const QString &numero)
{
    return QStringLiteral("skype:") + numero + QStringLiteral("?call");
}

QString prefissoCentralino()
{
    clsIni ini;
    ini.setFileName(QDir(Ambiente::cartellaProgramma()).filePath(QStringLiteral("Phone.ini")));
    ini.setApplicationKey(QStringLiteral("ParametriGenerali"));
    return ini.GetValueAllowStringEmpty(QStringLiteral("PrefissoCentralino"), QString()).trimmed();
}

QList<int> passiCombinatore(const QString &prefisso, const QString &numero)
{
    QList<int> passi;
    for (const QChar c : prefisso + numero) {
        // An explicit range, since isDigit also accepts digits of other scripts; the steps stay 0
        // to 9 or Pausa, as the tables of toneDtmf need.
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            passi << c.digitValue();
        else if (c == QLatin1Char(','))
            passi << Pausa;
    }
    return passi;
}

QByteArray toneDtmf(int cifra)
{
    // Row and column frequencies of the telephone keypad.
    static const int righe[] = {941, 697, 697, 697, 770, 770, 770, 852, 852, 852};
    // Both tables are indexed by the digit itself, so `cifra` must be 0 to 9: 5 gives 770 and 1336
    // Hz.
    static const int colonne[] = {1336, 1209, 1336, 1477, 1209, 1336, 1477, 1209, 1336, 1477};
    constexpr int campionamento = 8000;
    constexpr int campioni = campionamento / 5;  // 200 ms of tone
    constexpr int silenzio = campionamento / 20; // 50 ms between digits
    const int totale = campioni + silenzio;
    // 1600 samples of tone and 400 of silence, two bytes each, make 4000 bytes; the zero fill is
    // the silence, as the loop writes the tone part alone.
    QByteArray dati(totale * 2, '\0');
    for (int i = 0; i < campioni; ++i) {
        const double t = double(i) / campionamento;
        // The two sines add up to 2 at most, so a sample reaches 0.4 * 2 * 16000 = 12800 and fits
        // in 16 bits.
        const double v = 0.4 * (std::sin(2 * M_PI * righe[cifra] * t) + std::sin(2 * M_PI * colonne[cifra] * t));
        qToLittleEndian<qint16>(qint16(v * 16000), dati.data() + 2 * i);
    }
    QByteArray wav;
    auto u32 = [&wav](quint32 x) {
        char b[4];
        qToLittleEndian(x, b);
        wav.append(b, 4);
    };
    auto u16 = [&wav](quint16 x) {
        char b[2];
        qToLittleEndian(x, b);
        wav.append(b, 2);
    };
    wav.append("RIFF");
    // The bytes after this field: 4 for "WAVE", 24 for the format chunk, 8 for the data header,
    // then the samples.
    u32(36 + quint32(dati.size()));
    wav.append("WAVEfmt ");
    u32(16);
    u16(1); // PCM
    u16(1); // mono
    u32(campionamento);
    u32(campionamento * 2);
    u16(2);
    u16(16);
    wav.append("data");
    u32(quint32(dati.size()));
    wav.append(dati);
    return wav;
}

CombinatoreTelefonico::CombinatoreTelefonico()
    : suona([](const QString &file) {
        // The system's ALSA player; it returns when the sound has ended.
        return QProcess::execute(QStringLiteral("aplay"), {QStringLiteral("-q"), file}) == 0;
    })
    , attendi([](int ms) {
        // A local event loop, so the windows keep handling events during the pause.
        QEventLoop attesa;
        QTimer::singleShot(ms, &attesa, &QEventLoop::quit);
        attesa.exec();
    })
{}

bool CombinatoreTelefonico::componi(const QString &prefisso, const QString &numero)
{
    errore.clear();
    const QDir cartella(Ambiente::cartellaProgramma());
    for (const int passo : passiCombinatore(prefisso, numero)) {
        if (passo == Pausa) {
            attendi(1000);
            continue;
        }
        const QString file = cartella.filePath(QString::number(passo) + QStringLiteral(".wav"));
        if (!QFile::exists(file)) {
            // `f` is closed at the end of this block, so the tone is fully written before the
            // player opens it.
            QFile f(file);
            if (!f.open(QIODevice::WriteOnly) || f.write(toneDtmf(passo)) < 0) {
                errore = f.errorString();
                return false;
            }
        }
        if (!suona(file)) {
            errore = QStringLiteral("Impossibile riprodurre il file ") + file;
            return false;
        }
    }
    return true;
}

} // namespace Contatti
