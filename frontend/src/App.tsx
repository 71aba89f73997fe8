// The application's root component.
export default function App() {
  return <div className="h-screen w-screen">Quillspire</div>;
}
