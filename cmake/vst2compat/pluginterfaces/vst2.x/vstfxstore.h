// The VST2 bank container that the framework's VST3 wrapper writes around the plug-in state when
// it replaces a VST2 plug-in. Debian's JUCE package ships without the header that declares it, so
// this one declares just what the wrapper uses. The wrapper includes it inside a namespace of its
// own: it must include nothing.
//
// All fields are big-endian on disk; the wrapper converts them itself.

typedef int VstInt32;

struct fxBank
{
    VstInt32 chunkMagic;     // 'CcnK'
    VstInt32 byteSize;       // size of the bank after this field
    VstInt32 fxMagic;        // 'FBCh': the bank holds one opaque chunk
    VstInt32 version;        // format version
    VstInt32 fxID;           // the plug-in's unique ID
    VstInt32 fxVersion;      // the plug-in's version code
    VstInt32 numPrograms;    // number of programs
    VstInt32 currentProgram; // current program
    char future[124];        // reserved, zero

    union
    {
        struct
        {
            VstInt32 size; // chunk size, at offset 156
            char chunk[1]; // chunk bytes, from offset 160
        } data;
    } content;
};
