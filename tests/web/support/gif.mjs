// A GIF read block by block: the delay of each frame, and the bytes with every delay set to zero,
// so that two GIFs of the same pictures shown for different times compare equal apart from those.
const trailer = 0x3b;
const extension = 0x21;
const graphicControl = 0xf9;
const imageDescriptor = 0x2c;

// The size of the colour table a packed field announces, 0 for none.
const colourTableBytes = (packed) => (packed & 0x80 ? 3 << ((packed & 7) + 1) : 0);

export function gifDelays(bytes) {
  const delays = [];
  const picturesOnly = Buffer.from(bytes);
  let at = 13 + colourTableBytes(bytes[10]);  // the header and the logical screen
  const skipSubBlocks = () => {
    while (bytes[at] !== 0) at += bytes[at] + 1;
    at += 1;
  };
  while (at < bytes.length && bytes[at] !== trailer) {
    if (bytes[at] === extension) {
      const label = bytes[at + 1];
      at += 2;
      // The graphic control block: its size, packed fields, then the delay in 1/100 s.
      if (label === graphicControl) {
        delays.push(bytes.readUInt16LE(at + 2));
        picturesOnly.writeUInt16LE(0, at + 2);
      }
      skipSubBlocks();
    } else if (bytes[at] === imageDescriptor) {
      at += 10 + colourTableBytes(bytes[at + 9]) + 1;  // the descriptor, its palette, the LZW code size
      skipSubBlocks();
    } else {
      throw new Error(`no GIF block starts at byte ${at}`);
    }
  }
  return { delays, picturesOnly };
}
