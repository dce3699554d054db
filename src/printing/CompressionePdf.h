#pragma once

// While an object of this class lives on a thread, the zlib streams that thread opens at the
// default level (the PDF writer's page streams among them) deflate at the fastest level: on a
// print of many pages the default level spends more time than it saves in file size.
class CompressioneRapida
{
public:
    CompressioneRapida();
    ~CompressioneRapida();
    CompressioneRapida(const CompressioneRapida &) = delete;
    CompressioneRapida &operator=(const CompressioneRapida &) = delete;

private:
    int m_precedente;
};
