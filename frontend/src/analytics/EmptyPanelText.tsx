// The centred small grey line of a panel that has nothing to list.

export default function EmptyPanelText({ text }: { text: string }) {
  return <p className="py-4 text-center text-sm text-gray-500">{text}</p>;
}
