#pragma once
// Makes realistic records files for the benchmark.

#include <QString>

struct GeneratorSpec
{
    int students = 100000;
    int photoEvery = 10; // one student in N has a photo (0: none)
    int photoMinKB = 50;
    int photoMaxKB = 500;
    int agencies = 5;
    int courses = 60;
    int instructors = 200;
    int signOffs = 300000;
    int years = 30;
    // One student with exactly this many sign-offs (0: none); their ID is 1.
    int focusSignOffs = 0;
    // One student with a photo of this many bytes (0: none); their ID is 2.
    int bigPhotoBytes = 0;
};

// Writes a new records file at path (which must not exist).
void GenerateRecords(const QString& path, const GeneratorSpec& spec);

// Makes each of the benchmark's data sets below dir, skipping those present.
void GenerateDataSets(const QString& dir);
